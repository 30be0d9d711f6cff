// Making what was written, renamed or removed survive a power cut: flushed to the disk.
#pragma once

#include <filesystem>

// Flushes the file's data to the disk; throws std::filesystem::filesystem_error if it cannot.
void SyncFile(const std::filesystem::path& file);
// Flushes the folder's entries (the names made, renamed or removed in it) to the disk; throws
// std::filesystem::filesystem_error if it cannot. Windows keeps a folder's entries durable itself.
void SyncFolder(const std::filesystem::path& folder);
