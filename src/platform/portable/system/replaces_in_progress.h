// The temporaries being written at this moment in the process, so that a process about to end at
// once can remove them (AbandonEveryReplace). Shared by the systems' atomic replaces.
#pragma once

#include <mutex>
#include <string>

#include "platform/portable/system/folder.h"

namespace portable::replaces_in_progress {

// Held while a temporary is made, renamed or removed; never again given once the process ends.
std::unique_lock<std::mutex> Turn();
// Under Turn: `owner` writes the temporary `name` in `folder` / no longer has one.
void Add(const void* owner, const Folder& folder, const std::string& name);
void Remove(const void* owner);

// The system's removal of a temporary.
void RemoveTemporary(const Folder& folder, const std::string& name);

}  // namespace portable::replaces_in_progress
