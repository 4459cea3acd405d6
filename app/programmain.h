// The process entry's work, shared by the game and the programs built around it for tests.
#pragma once

// Hands the command line to the platform layer and runs the program; never returns.
[[noreturn]] void runProgram(int argc, char** argv);
