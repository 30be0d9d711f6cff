// A file-size limit (ulimit -f, on POSIX systems) as a failed write: by default the kernel ends a
// process that writes past it with SIGXFSZ, silently, leaving the temporary of the save in progress
// behind. Ignored, the write fails with EFBIG and the save says so as any other failed save.
#pragma once

namespace portable {

void FailWritesPastTheFileSizeLimit();

}  // namespace portable
