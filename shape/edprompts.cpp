// The input box and the typed prompts built on it.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/base/cnumbers.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/math/vector.h"
#include "engine/render/renderapi.h"
#include "shape/edcontrols.h"
#include "shape/edtools.h"
#include "shape/inputstring.h"

namespace {

using K = CEditorTools;

constexpr float kDegreesPerRadian = 180.0f / kPi;

}  // namespace

// Runs a modal loop and returns 1 for accepted, 0 for cancelled. Bit 0 of flags starts the field
// from the buffer; without it the old contents are not passed in. The buffer is written only on
// acceptance, cut to size.
int CEditorTools::inputBox(const char* title, char* buffer, int size, int flags, int hidden) {
  refreshMetrics();
  int W = screenWidth(), H = screenHeight(), l = letterHeight(), g = tallestGlyph();
  CInputString field;
  field.init((flags & 1) ? buffer : nullptr, size, hidden);
  int width = W * 4 / 5;
  openCentredWindow(width, g + H / 80 + 2 * (H / 96) + l, title, 0);
  const int* clip = CMini3D::clipRect;
  int x0 = clip[0], y0 = clip[1], x1 = clip[2], y1 = clip[3];
  // Both buttons take the width of the longer label, so they come out equal.
  int b = int(gEdFont->textWidth("Cancel")) + W / 40;
  CEdButton ok, cancel;
  // The buttons stand either side of the centre. With W = 1024, x0 = 0 and x1 = 1023, OK ends at
  // column 507 and Cancel starts at 515.
  int okLeft = (x0 + x1 - W / 128) / 2 - b + 1, cancelLeft = (x0 + x1 + W / 128) / 2;
  ok.setRect(okLeft, y1 + 1 - g - H / 80, okLeft + b - 1, y1, "OK");
  cancel.setRect(cancelLeft, y1 + 1 - g - H / 80, cancelLeft + b - 1, y1, "Cancel");
  resetInput();
  int oldMask = swapKeyMask(511);
  int focus = 0;
  int answer = -1;  // -1 undecided, 0 cancelled, 1 accepted
  while (answer < 0) {
    CMini3D::lockFrameBuffer();
    paintWindow();
    drawButtonSeparator(1);
    field.draw(x0, y0);
    ok.draw(focus == 0);
    cancel.draw(focus == 1);
    drawMousePointer();
    CMini3D::unlockFrameBuffer();
    showFrame();
    if (wasKeyPressed(kEdKeyTab)) focus = 1 - focus;
    if (quitRequested()) answer = 0;
    // Stops at the first deciding key; whatever was typed after it is thrown away by resetInput
    // below, so it cannot leak into the next window.
    while (answer < 0 && hasTypedChar()) {
      int c = getChar();
      if (c == 27) {
        answer = 0;
      } else if (c == '\r' || c == '\n') {
        // Enter presses the focused button, so after Tab has moved to Cancel it cancels.
        answer = focus == 0 ? 1 : 0;
      } else if (c == 8) {
        field.backspace();
      } else if (c >= 0x20 && c <= 0x7E) {
        // A typed character replaces the selected text, as is usual in edit fields.
        field.deleteSelection();
        field.insertChar(c, 1);
      }
      field.collapseSelection();
    }
    // Once a key has decided, the buttons are not polled, so they cannot overturn the answer.
    if (answer >= 0) break;
    field.processKeys();
    if (ok.processInput()) answer = 1;
    // Polled after OK, so Cancel wins if both report a press in one frame.
    if (cancel.processInput()) answer = 0;
    if (ok.hasMouse()) focus = 0;
    if (cancel.hasMouse()) focus = 1;
    if (answer < 0 && headlessGiveUp()) answer = 0;
  }
  if (answer == 1 && size > 0) snprintf(buffer, size_t(size), "%s", field.text);
  swapKeyMask(oldMask);
  resetInput();
  if (gRenderReady) CMini3D::lockFrameBuffer();
  paintWindowBackground();
  CMini3D::unlockFrameBuffer();
  popWindow();
  ok.releaseMouse();
  cancel.releaseMouse();
  return answer;
}

int CEditorTools::askString(const char* title, char* buffer, int size, int flags) {
  return inputBox(title, buffer, size, flags, 0);
}

int CEditorTools::askHiddenString(const char* title, char* buffer, int size, int flags) {
  return inputBox(title, buffer, size, flags, 1);
}

// Asks again until the number is accepted or the box is cancelled; only acceptance stores to
// value. The limits, both inclusive, count only when check is set. Without bit 0 of flags the old
// value is never read.
int CEditorTools::askInt(const char* title, int32_t* value, int check, int32_t minimum, int32_t maximum, int flags) {
  char text[30] = "";
  if (flags & 1) snprintf(text, sizeof text, "%d", *value);
  for (;;) {
    // Always opened with flag 1, so after an error the refused text comes back for correction.
    if (!inputBox(title, text, sizeof text, 1, 0)) return 0;
    // Read wide, so that a number past the 32-bit range is refused rather than stored wrapped.
    long long v;
    // The conversion count is tested first, because v holds nothing when it fails. Text after the
    // number is ignored: "12 px" reads as 12.
    if (sscanf(text, "%lld", &v) != 1 || v < INT32_MIN || v > INT32_MAX) {
      error("Please enter a valid integer.");
    } else if (check && (v < minimum || v > maximum)) {
      error("Please enter a valid integer between %d and %d.", minimum, maximum);
    } else {
      *value = int32_t(v);
      return 1;
    }
  }
}

int CEditorTools::askFloat(const char* title, float* value, int check, float minimum, float maximum, int flags) {
  char text[30] = "";
  // Widened to double because variadic arguments pass floating-point values that way, hence %g
  // here but %f for reading back into a float.
  if (flags & 1) snprintf(text, sizeof text, "%g", double(*value));
  for (;;) {
    if (!inputBox(title, text, sizeof text, 1, 0)) return 0;
    float v;
    if (sscanf(text, "%f", &v) != 1) {
      error("Please enter a valid number.");
    } else if (check && (v < minimum || v > maximum)) {
      error("Please enter a valid number between %g and %g.", double(minimum), double(maximum));
    } else {
      *value = v;
      return 1;
    }
  }
}

int CEditorTools::askDouble(const char* title, double* value, int check, double minimum, double maximum,
                            int flags) {
  char text[30] = "";
  // Fifteen significant digits, where a plain %g would round the starting text to six.
  if (flags & 1) snprintf(text, sizeof text, "%.15g", *value);
  for (;;) {
    if (!inputBox(title, text, sizeof text, 1, 0)) return 0;
    double v;
    if (sscanf(text, "%lf", &v) != 1) {
      error("Please enter a valid number.");
    } else if (check && (v < minimum || v > maximum)) {
      error("Please enter a valid integer between %.15g and %.15g.", minimum, maximum);
    } else {
      *value = v;
      return 1;
    }
  }
}

namespace {

// Three values "a,b,c" (commas or spaces between); 0 when cancelled. Commas part the values, so
// the numbers are written and read with a decimal point whatever the player's locale: a decimal
// comma would run two values together, and the box would refuse its own starting text.
int askThree(const char* title, float* values, int flags) {
  // Large enough for the longest case: a float in %g takes at most 12 characters, as in
  // -1.23457e-05, so three with two commas and the terminator need 39.
  char text[40] = "";
  if (flags & 1) formatC(text, sizeof text, "%g,%g,%g", double(values[0]), double(values[1]), double(values[2]));
  for (;;) {
    if (!K::inputBox(title, text, sizeof text, 1, 0)) return 0;
    float v[3];
    // The starred sets swallow any run of spaces and commas without being counted, so "1, 2 3"
    // still yields 3. Reading into v leaves the caller's values alone when only some of them
    // parse.
    if (scanC(text, "%f%*[ ,]%f%*[ ,]%f", &v[0], &v[1], &v[2]) < 3) {
      K::error("Please enter a valid vector.");
      continue;
    }
    memcpy(values, v, sizeof v);
    return 1;
  }
}

}  // namespace

int CEditorTools::askVector(const char* title, CVector* value, int flags) {
  float v[3] = {value->x, value->y, value->z};
  if (!askThree(title, v, flags)) return 0;
  value->set(v[0], v[1], v[2]);
  return 1;
}

int CEditorTools::askAngles(const char* title, CEulerAngles* value, int flags) {
  // Shown in degrees in the order heading, pitch, bank, and divided back to radians on acceptance:
  // a heading of pi / 2 appears as 90.
  float v[3] = {value->heading * kDegreesPerRadian, value->pitch * kDegreesPerRadian,
                value->bank * kDegreesPerRadian};
  if (!askThree(title, v, flags)) return 0;
  value->heading = v[0] / kDegreesPerRadian;
  value->pitch = v[1] / kDegreesPerRadian;
  value->bank = v[2] / kDegreesPerRadian;
  return 1;
}

// The system colour dialog has no form here; the kit's box serves in every mode.
int CEditorTools::askColour(const char* title, uint32_t* colour, int flags) {
  char text[40] = "";
  if (flags & 1)
    snprintf(text, sizeof text, "%d,%d,%d", int(*colour >> 16 & 255), int(*colour >> 8 & 255), int(*colour & 255));
  for (;;) {
    if (!inputBox(title, text, sizeof text, 1, 0)) return 0;
    int r, g, b;
    // The count comes first so that unset components are never compared. Each one must fit a byte,
    // or it would spill into its neighbour when packed.
    if (sscanf(text, "%d%*[ ,]%d%*[ ,]%d", &r, &g, &b) < 3 || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 ||
        b > 255) {
      error("Please enter valie R,G,B triple, with values in range 0..255.");
      continue;
    }
    // The typed triple carries no alpha. With bit 0 set the old one is kept, so 0x80FF4020 shows
    // as 255,64,32 and returns unchanged; without it alpha becomes 0 and the old colour is never
    // read.
    uint32_t alpha = (flags & 1) ? (*colour & 0xFF000000u) : 0;
    *colour = alpha | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    return 1;
  }
}
