// Starting another program and waiting for it. The program is started directly, never through a
// shell, so nothing in its words is expanded or reinterpreted on the way.
#pragma once

namespace plat {

// Runs a command line: the first whitespace-separated word is the program (looked up on the
// search path when it has no '/'), every word is one argument, the first included. Blocks until
// the program ends and returns its exit code; -1 when the line has no word, the program cannot be
// started, or it ended without an exit code (killed by a signal).
int runCommandLine(const char* commandLine);

}  // namespace plat
