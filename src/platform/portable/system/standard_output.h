// The standard streams as the usual command-line tools treat them: output that a full device, a
// closed descriptor or a broken pipe refused is an error, never the end of a success.
#pragma once

#include <cstdio>
#include <string>

namespace portable {

// Called first of all: when the standard output is closed, keeps its descriptor taken, so that
// no file the program opens gets it and receives what is meant for the stream, and remembers
// that it is closed.
void GuardStandardOutput();

// Writes `text` to the standard output and flushes it, with whatever was written before; false,
// with the reason in errno, if it did not all get out.
bool WriteStandardOutput(const std::string& text);

// Whether `stream` is a terminal, where a person reads it as it comes.
bool IsTerminal(std::FILE* stream);

}  // namespace portable
