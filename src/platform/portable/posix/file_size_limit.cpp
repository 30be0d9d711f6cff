/*
 * Sets SIGXFSZ to be ignored for the whole process.
 */
#include "platform/portable/posix/file_size_limit.h"

#include <csignal>

namespace portable {

void FailWritesPastTheFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace portable
