// Services of the host system that the program offers beside the game: running another program,
// loading a shared library, the computer's and user's names, and setting the system clock.
// Nothing in the game calls them.
#pragma once

#include <cstdint>

// Runs a program and waits for it to end. The first word of the command line is the program and
// every word (split at white space, never interpreted by a shell) is one of its arguments.
// Returns its exit code, or -1 when the line has no word, the start fails or the program left no
// exit code. `showWindow` has no meaning here: programs get no console window of their own.
int runProgram(const char* commandLine, bool showWindow);

void* loadLibrary(const char* fileName);
void* getProcAddress(void* library, const char* name);
bool freeLibrary(void* library);

// Clears the 512 characters, then puts the user name in the first 256 and the computer name in
// the second 256. A name the system leaves empty is taken from the environment: "USERNAME" for
// the user, "COMPUTERNAME" for the computer.
void getComputerAndUserName(char buffer[512]);
// The same with the names given (the system's answers), for the fallbacks and the cut at 255.
void fillComputerAndUserName(char buffer[512], const char* userName, const char* computerName);

// Sets the system clock to the seconds since 1970-01-01 UTC; false when the time is out of range
// or the program lacks the right (as for an ordinary user). Never fatal.
bool setSystemTime(int64_t seconds);
