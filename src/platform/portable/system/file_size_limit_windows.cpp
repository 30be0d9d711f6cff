#include "platform/portable/system/file_size_limit.h"

namespace portable {

void FailWritesPastTheFileSizeLimit() {}  // Windows has no such limit

}  // namespace portable
