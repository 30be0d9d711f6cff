/*
 * Sets the action for SIGXFSZ to ignore throughout the process, not per thread.
 */
#include <csignal>

#include "platform/portable/system/file_size_limit.h"

namespace portable {

void FailWritesPastTheFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace portable
