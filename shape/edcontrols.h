// The kit's small controls: scroll bar, push or toggle button and check box, immediate-mode:
// a dialog calls a control's input routine and its drawing once per pass. One control at a time
// owns the mouse (CEditorTools::capturedControl).
#pragma once

#include <cstdint>

class CFont;

// Every control releases the mouse when it goes away holding it.
class CEdControl {
 public:
  virtual ~CEdControl();
  bool hasMouse() const;
  void captureMouse();
  void releaseMouse();
};
// The release for a control embedded in another object.
void releaseEdControl(CEdControl* control);

class CEdScrollBar : public CEdControl {
 public:
  int32_t position = 0, range = 1, page = 1, step = 1;
  int32_t horizontal = 0;
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  int32_t trackStart = 0, trackEnd = 0;
  int32_t thumbStart = 0, thumbEnd = 0;

  void setPosition(int left, int top, int right, int bottom);  // inclusive corners
  void computeThumb();
  void processInput(int wheelAllowed);
  void draw();
  void clampPosition();
  void clampIndex(int* index);
  void scrollTo(int index);
  void trackIndex(int* index);
  static int getThickness();
  static int getHorizontalThickness();

 private:
  void runAction();
};

class CEdButton : public CEdControl {
 public:
  int32_t kind = 0;  // 0 push, 1 toggle
  int32_t disabled = 0;
  char hotKey = 0;
  int32_t toggleState = 0;
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  int32_t pressed = 0;
  char label[200] = {};

  int setup(int x, int y, const char* text);
  void setRect(int left, int top, int right, int bottom, const char* text);  // inclusive corners
  static int measureWidth(const char* text);
  static int measureHeight(const char* text);
  // True on a click; hover tells whether the mouse is over the enabled button.
  bool processInput(bool* hover = nullptr);
  void draw(int focused);
};

class CEdCheckBox : public CEdControl {
 public:
  int32_t kind = 0;  // 0 two states, 1 three states
  int32_t state = 0;
  int32_t disabled = 0;
  uint32_t textColour = 0xFF000000;
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int32_t pressed = 0;
  char label[200] = {};

  void setup(int x, int y, const char* text);
  int getBoxHeight() const;
  int getBoxWidth() const;
  int getBoxHalfWidth() const;
  bool processInput(bool* hover = nullptr);
  void draw();
};

void drawRaisedBox(int x0, int y0, int x1, int y1, int pressed);  // x1, y1 exclusive
void drawArrow(int x0, int y0, int x1, int y1, int offset, int direction);  // 0 up, 1 down, 2 left, 3 right
int clampIndexToCount(const void* record, int index);  // the record's first field is a 32-bit count
int getFontCellWidth(const CFont* font);
int getEdFontHeight(const CFont* font);
int getFontMetric1(const CFont* font);
int getFontMetric2(const CFont* font);
int getFontMetric3(const CFont* font);

// Ticks of the scroll bar's first and later repeats.
constexpr uint32_t kScrollFirstRepeat = 294912;  // 0.25 s
constexpr uint32_t kScrollRepeat = 39321;        // 1/30 s
