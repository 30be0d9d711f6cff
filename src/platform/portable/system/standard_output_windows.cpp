#include <io.h>

#include "platform/portable/system/standard_output.h"
#include "platform/portable/system/standard_output_closed.h"

namespace portable {

// The C run-time gives a closed standard output no descriptor for a file to take.
void GuardStandardOutput() {}

bool StandardOutputWasClosed() { return false; }

bool IsTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

}  // namespace portable
