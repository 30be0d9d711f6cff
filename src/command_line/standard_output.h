// Output that never arrived is an error, as the usual command-line tools make it: text for the
// standard output that a full device, a closed descriptor or a broken pipe refused must not end
// with the exit status of a success.
#pragma once

// `status`, once everything written to the standard output has been handed on; otherwise one line
// on the standard error stream, "<program>: cannot write to the standard output: <reason>", and 1.
int FinishStandardOutput(const char* program, int status);
