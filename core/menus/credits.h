// The credits: data\credits.txt read into heap lines (the full-screen roll after the last level,
// CGame::rollCredits, reads them too), the lines a level scrolls over play while the game's
// credits flag is set, and the unused quick-save prompt. Main thread only.
#pragma once

#include <cstdint>

class CFont;
class CInStream;

constexpr int kMaxCreditLines = 1024;
constexpr int kCreditLineSize = 256;  // 255 characters and the end
constexpr uint32_t kCreditHeadingColour = 0xFFFFFF00u;
constexpr uint32_t kCreditTextColour = 0xFF808080u;
constexpr float kCreditScrollPerSecond = 32.0f;
constexpr float kCreditStartY = 480.0f;

// The credits' lines, written by their load, scroll and free on the main thread.
struct SCredits {
  char* lines[kMaxCreditLines] = {};  // the lines a level shows, null where none is held
  int32_t lineCount = 0;
  float scrollY = kCreditStartY;  // the screen y of the first
  int32_t held = 0;               // lines read into the heap and not yet freed, wherever they are kept
};
extern SCredits gCredits;

// Reads lines into `lines` (all null on entry) until the end of the stream or 1024 lines: carriage
// returns dropped, each cut to 255 characters, each a heap copy. Returns the count.
int32_t readCreditLines(CInStream* stream, char** lines);
// Opens credits.txt in data and reads it; -1 when it cannot be opened.
int32_t loadCreditFile(char** lines);
// Frees and nulls the first `count` lines.
void freeCreditText(char** lines, int32_t count);
// The credit lines read and not yet freed, wherever they are held.
int32_t creditLinesHeld();

// A line's colour: "/b" opens a heading, any other tag or none is plain text.
uint32_t creditLineColour(const char* line);
// What a line shows: a tagged line without its two tag characters.
const char* creditLineText(const char* line);

// Prints the lines from y down, h apart, each whose y lies within -h .. screen height + h - 1: at
// x when x >= 0, centred on the screen otherwise. Returns the y after the last line.
int32_t printCreditLines(char* const* lines, int32_t count, int32_t y, int32_t h, int32_t x);

// Loads data\credits.txt for the credits level; the lines start at y 480.
void loadCreditLines();
// Frees the credit lines loaded for the credits level and clears the game's credits flag.
void freeCreditLines();
// One frame of the level's credits: the lines, the exit prompt, and the scroll while no menu is open.
void drawPressStartPrompt();
// Opens the quick-save popup over the current menu when the current save has play time.
void openQuickSavePrompt();
