// The standard output stream, whose failures count: a full device or a closed stream is an error,
// as it is for the usual command-line tools.
#pragma once

#include <string>

namespace standard_output {

// Called first of all: when the stream is closed, keeps its descriptor taken, so that no file the
// run opens gets it and receives what is meant for the stream, and remembers that it is closed.
void Guard();

// Writes `text` and flushes it; false, with the reason in errno, if it did not all get out.
bool Write(const std::string& text);

}  // namespace standard_output
