// tintflux-render as a library: the whole program behind its command line.
#pragma once

// Reads `argv` as tintflux-render's command line and does what it says; returns the exit status.
// Takes the process's stop signals, so it runs once per process.
int RunRenderer(int argc, const char* const* argv);
