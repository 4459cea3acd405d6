// Process start-up and shut-down.
#pragma once

#include <cstdint>
#include <string>

// What the process entry takes once, written by WinMain before the game starts; main thread only.
struct SProcessEntry {
  // Memory figures (64-bit: today's machines overflow 32 bits).
  int64_t totalPhysicalMemory = 0;
  int64_t availablePageFile = 0;
  char commandLine[256] = {};  // the command line, cut in place into args
  char* args[128] = {};
  std::string programFolder;
};
extern SProcessEntry gProcessEntry;

// The process entry's work; ends the process itself.
[[noreturn]] void WinMain();

// Cuts a command line in place into arguments at every character of code 32 or lower; returns
// the count. Quotation marks get no special treatment.
int splitCommandLine(char* line, char** args, int maxArgs);
// The program folder: the program path cut at its last separator (never at its first character).
void programFolderOf(const char* programPath, char* out, int outSize);

// The program's main: start-up, the run and shut-down, in order.
int gameMain(int argc, char** argv);
// The game's long-lived objects as play begins with them: the mission empty, the score keeper's
// whole game reset (no level played, default best scores), no recording cached, no effects.
void buildGameObjects();
void runGame();
void shutdownGame();
void setDefaultUiColours();

// The environment variable that keeps the hardware back end unbound, so that every frame is drawn
// by the drawing layer's software path (set and not "0").
constexpr const char* kSoftwareDrawingVariable = "QUELMAR_SOFTWARE_DRAWING";
bool softwareDrawingAsked();

// True when the arguments ask for the video options dialog.
bool isOptionsArgument(int argc, char** argv);
// Shows the low-memory warnings that apply to the figures.
void showMemoryWarnings(int64_t totalPhysical, int64_t availablePageFile);
