// The command line as Windows hands it to WinMain: the arguments after the program's name, one
// space between each.
#pragma once

#include <string>

std::string WinMainCommandLine(int argc, const char* const* argv);
