// The headless input script: a text file named by QUELMAR_INPUT_SCRIPT whose lines press, hold
// and release key codes, wait frames, wait for a menu, take screenshots and close the window.
// It steps once per pumped frame and feeds its keys through the same input hook as real
// messages, so the game cannot tell them apart. The line format is in docs/architecture.md.
#pragma once

#include <cstddef>

constexpr const char* kInputScriptVariable = "QUELMAR_INPUT_SCRIPT";
// Frames a `menu` or `level` line waits before the run is given up as stuck.
constexpr int kInputScriptMenuFrames = 10000;

// Reads and checks the whole script (a bad line is fatal, naming the file and the line) and
// registers its step with the message pump.
void startInputScript(const char* path);
// startInputScript with the file the environment names; nothing when it names none.
void startInputScriptFromEnvironment();
// One frame of the script; the pump calls it.
void stepInputScript();
// Drops the script and its pump registration.
void stopInputScript();
// True while lines are left to run.
bool isInputScriptRunning();
// The commands finished so far (blank lines and comments are not commands); a `menu` or `level`
// line counts once its wait is over. Benches follow a long script's progress by it.
size_t inputScriptCommandsDone();

// Where `menu` lines learn the current menu id. Until the menus set it, the answer is 0.
using InputScriptMenuQuery = int (*)();
void setInputScriptMenuQuery(InputScriptMenuQuery query);
// Where `level` lines learn whether a level's loop runs. Until one is set, none does.
using InputScriptLevelQuery = bool (*)();
void setInputScriptLevelQuery(InputScriptLevelQuery query);
// The two queries in place (listed with the start-up links).
namespace inputscript {
extern InputScriptMenuQuery gMenuQuery;
extern InputScriptLevelQuery gLevelQuery;
}  // namespace inputscript
