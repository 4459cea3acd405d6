// The tool-window kit: small modal windows drawn with the game's own renderer and one font over
// whatever the screen shows: message boxes, prompts, pick lists and progress windows. The kit
// object holds no data; every operation is static and all state is process-wide, so callers use
// the global instance or the class name alike.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "shape/edshell.h"

class CFont;
class CStrList;
struct STextureRef;
struct SImageInfo;
struct CVector;
struct CEulerAngles;

// The font every kit text is drawn and measured with; the application sets it.
extern CFont* gEdFont;

// The colour scheme: slots 1..32 (index 0 unused), 0xAARRGGBB.
constexpr int kEdColourSlots = 32;
extern uint32_t gEdColours[kEdColourSlots + 1];

constexpr int kEdMaxWindows = 5;
constexpr int kEdTitleSize = 400;
constexpr int kEdTextSize = 1024;  // formatted texts hold at most 1023 characters

struct SEdWindow {
  int32_t left, top, right, bottom;  // outer rectangle, right and bottom exclusive
  int32_t savedClip[4];
  float savedViewport[4];
  char title[kEdTitleSize];
  uint8_t* background;  // heap copy of the frame buffer, or null
  int32_t progressFlags;
  int32_t savedRect[4];  // x, y, width, height of the copy
  int32_t backgroundMode[3];  // width, height and bits per pixel the copy was taken in
  uint32_t progressStart;
  int32_t lastPercent;
  uint32_t lastProgressTime;
};

// Progress window flags.
constexpr int kProgressText = 2;
constexpr int kProgressBytes = 4;
constexpr int kProgressCancel = 8;

// Navigation and editing scan codes the kit reads.
enum : int {
  kEdKeyEscape = 1,
  kEdKeyTab = 15,
  kEdKeyEnter = 28,
  kEdKeyCtrl = 29,
  kEdKeyShift = 42,
  kEdKeyX = 45,
  kEdKeyC = 46,
  kEdKeyV = 47,
  kEdKeyHome = 71,
  kEdKeyUp = 72,
  kEdKeyPageUp = 73,
  kEdKeyLeft = 75,
  kEdKeyRight = 77,
  kEdKeyEnd = 79,
  kEdKeyDown = 80,
  kEdKeyPageDown = 81,
  kEdKeyInsert = 82,
  kEdKeyDelete = 83,
};

class CEdControl;

class CEditorTools {
 public:
  CEditorTools();
  ~CEditorTools();

  // ---- Frame
  static void refreshMetrics();
  static int cellWidth();
  static int letterHeight();
  static int tallestGlyph();
  static void openWindow(int left, int top, int right, int bottom, const char* title, int flags);
  static void openCentredWindow(int width, int height, const char* title, int flags);
  static void openTextWindow(const char* title);
  static void popWindow();
  static void paintWindowBackground();
  static void paintWindow();
  static void drawButtonSeparator(int rows);
  static void printInWindow(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static void showFrame();
  static void beginBusy();
  static void endBusy();
  static int getBusyCount();
  static void setBusyCount(int count);
  static bool isNavKeyPressed(int scanCode);
  static void drawDottedRect(int x0, int y0, int x1, int y1, int dash);
  static void resetColours();
  static int getSpareValue();
  static void setSpareValue(int value);
  static int windowDepth();
  static SEdWindow* topWindow();
  // The screen size and mode of the display record.
  static int screenWidth();
  static int screenHeight();
  static bool fullScreen();
  // The shell's quit request.
  static bool quitRequested();
  // Headless with no scripted input left: a modal loop takes its cancel answer.
  static bool headlessGiveUp();
  static uint32_t now();
  static void resetInput();
  static int swapKeyMask(int mask);
  static int wasKeyPressed(int code);
  static bool isShiftDown();
  static bool isCtrlDown();
  static bool hasTypedChar();
  static int getChar();
  static void flushTypedChars();
  // The mouse record, or a still mouse when the shell has none.
  static int mouseX();
  static int mouseY();
  static int mouseButtons();
  static void setMouseButtons(int bits);
  static int mouseWheel();
  static void setMouseWheel(int count);

  // ---- Boxes
  static void messageBox(const char* caption, const char* text, uint32_t colour);
  static void message(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static void warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static void error(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static void status(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static int buttonBox(const char* text, CStrList* labels, int vertical);
  static int confirm(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static int askYesNo(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static int askYesNoCancel(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static int askYesAllNoCancel(const char* format, ...) __attribute__((format(printf, 1, 2)));

  // ---- Clipboard
  static const char* getClipboardText();
  static int setClipboardText(const char* text);

  // ---- Prompts
  static int inputBox(const char* title, char* buffer, int size, int flags, int hidden);
  static int askString(const char* title, char* buffer, int size, int flags);
  static int askHiddenString(const char* title, char* buffer, int size, int flags);
  static int askInt(const char* title, int32_t* value, int check, int32_t minimum, int32_t maximum, int flags);
  static int askFloat(const char* title, float* value, int check, float minimum, float maximum, int flags);
  static int askDouble(const char* title, double* value, int check, double minimum, double maximum, int flags);
  static int askVector(const char* title, CVector* value, int flags);
  static int askAngles(const char* title, CEulerAngles* value, int flags);
  static int askColour(const char* title, uint32_t* colour, int flags);

  // ---- Files
  static int chooseFile(const char* title, const char* directory, const char* pattern, char* fileName, int flags);
  static int browseFile(const char* title, const char* pattern, char* path, int flags);
  static int checkWritable(const char* directory, const char* fileName);
  static int askSaveName(const char* title, const char* directory, const char* extension, char* fileName,
                         int flags);

  // ---- Pickers
  static int pickImage(const char* title, char* name, int size, int flags, bool (*filter)(const SImageInfo*),
                       const char* pattern);
  static int pickTexture(const char* title, STextureRef* texture, int flags, bool (*filter)(const SImageInfo*),
                         const char* pattern);

  // ---- Sound
  // Plays the named sound to its end, unpositioned, pumping messages meanwhile; output restarts
  // afterwards when it was running. Nothing while muted or without a sound device.
  static void playSoundAndWait(const char* name);

  // ---- Progress windows
  static void openPercentageWindow(const char* title, int flags);
  static int updatePercentageWindow(double done, double total, const char* text);
  static void closePercentageWindow();

  // ---- Debug shapes, mouse pointer, heap report
  static void drawBox(const CVector* minimum, const CVector* maximum);
  static void drawBoxRecord(const float* box);
  static void drawBoxCorners(const CVector* minimum, const CVector* maximum);
  static void drawBoxRecordCorners(const float* box);
  static void drawColourBox(const CVector* minimum, const CVector* maximum, int a, int b);
  static void drawColourBoxRecord(const float* box, int a, int b);
  static void drawSphere(float radius, int segments);
  static void drawDisc(const CVector* axisA, const CVector* axisB, int segments);
  static void drawDiscAround(float radius, const CVector* normal, int segments);
  static void drawCylinder(const CVector* start, const CVector* end, float radius, int startCap, int endCap,
                           int segments);
  static void drawCone(const CVector* start, const CVector* end, float startRadius, float endRadius, int startCap,
                       int endCap, int segments);
  static void drawAxes(float length);
  static void drawAxesAt(float length, const CVector* position, const CEulerAngles* angles);
  static void drawMarker(const CVector* point, int size);
  static void drawMarker2D(int x, int y, int size);
  static void drawMousePointer();
  static void setMousePointerType(int type, int size, int width);
  static void heapReport(char* buffer, int size);

  // Byte counts as "0", "%db", "%.1lfKB", "%.1lfMB" or "%.1lfGB".
  static void formatByteSize(double bytes, char* out);

  // The control that owns the mouse, or null.
  static CEdControl* capturedControl;
};
extern CEditorTools gEditorTools;

// The colour of a slot as the drawing layer's current colour.
void setEdColour(int slot);
// The time line of a progress window; false when none shows.
bool formatProgressTimes(char* out, int size, double elapsed, double done, double total, int percent);
// Frees the kit's copy of the clipboard text.
void freeEdClipboardCopy();
// Formats into a kit text buffer, cut at 1023 characters.
void formatEdText(char* out, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
// Declares the kit text buffer `name` and formats a variadic member's arguments into it.
#define ED_FORMAT_TEXT(name, format)     \
  char name[kEdTextSize];                \
  do {                                   \
    va_list edArgs_;                     \
    va_start(edArgs_, format);           \
    formatEdText(name, format, edArgs_); \
    va_end(edArgs_);                     \
  } while (0)
