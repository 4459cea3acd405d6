// Non-modal progress windows: percentage, bar, optional text, byte counts and times.
#include <cstdio>

#include "engine/base/fatal.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "shape/edtools.h"

namespace {

constexpr uint32_t kTicksPerSecond = 1179648;
// Even at an unchanged percentage the window is repainted this often, which keeps the elapsed time
// moving.
constexpr uint32_t kRedrawAfter = 4718592;  // 4 s

}  // namespace

// Extrapolates from the average rate so far: 30 s for 25 of 100 gives 30 * 75 / 25 = 90, shown as
// "0:30 elapsed, approximately 1:30 remaining". On false the buffer is untouched. The percent test
// also keeps a zero done away from the division.
bool formatProgressTimes(char* out, int size, double elapsed, double done, double total, int percent) {
  if (percent <= 0 || elapsed <= 5) return false;
  int remaining = int(elapsed * (total - done) / done + 0.5);
  if (remaining <= 0) return false;
  int spent = int(elapsed + 0.5);
  snprintf(out, size_t(size), "%d:%02d elapsed, approximately %d:%02d remaining", spent / 60, spent % 60,
           remaining / 60, remaining % 60);
  return true;
}

void CEditorTools::openPercentageWindow(const char* title, int flags) {
  refreshMetrics();
  int l = letterHeight();
  int width = screenWidth() / 2;
  int titleW = title ? int(gEdFont->textWidth(title)) : 0;
  if (titleW > width) width = titleW;
  int height = (flags & kProgressBytes) ? 7 * l : 6 * l;
  if (flags & kProgressText) height += l;
  if (flags & kProgressCancel) height += l;
  openCentredWindow(width, height, title, 0);
  SEdWindow* w = topWindow();
  w->progressFlags = flags;
  w->progressStart = now();
  // No real percentage equals -1, so the update below is sure to paint the first frame.
  w->lastPercent = -1;
  updatePercentageWindow(0, 1, nullptr);
}

// Returns 0 once the user asks to stop, otherwise 1; the window stays open either way and the
// caller must close it.
int CEditorTools::updatePercentageWindow(double done, double total, const char* text) {
  SEdWindow* w = topWindow();
  if (!w) FATAL("CEditorTools::updatePercentageWindow - no window open!");
  refreshMetrics();
  double fraction = 0;
  // Clamped to 0..1, and a total of zero or less counts as no progress.
  if (total > 0) fraction = (done < 0 ? 0 : done > total ? total : done) / total;
  int percent = int(fraction * 100 + 0.5);
  int answer = quitRequested() ? 0 : 1;
  if ((w->progressFlags & kProgressCancel) && wasKeyPressed(kEdKeyEscape)) answer = 0;
  uint32_t t = now();
  // The answer is worked out before this exit, so cancelling works on calls that paint nothing.
  // Passing a text forces a repaint each time.
  if (!text && percent == w->lastPercent && t - w->lastProgressTime < kRedrawAfter) return answer;

  int l = letterHeight();
  CMini3D::lockFrameBuffer();
  paintWindow();
  const int* clip = CMini3D::clipRect;
  int x0 = clip[0], y0 = clip[1], x1 = clip[2], y1 = clip[3];
  uint32_t c13 = gEdColours[13];
  gEdFont->printfCentredBetween(x0, x1, y0, c13, 0, "%d%% complete", percent);
  int y = y0 + 2 * l;
  if (w->progressFlags & kProgressText) {
    if (text) gEdFont->printCentredBetween(x0, x1, y0 + l, c13, 0, text);
    y += l;
  }
  setEdColour(18);
  CMini3D::drawRect(x0, y, x1, y + 2 * l);
  setEdColour(16);
  CMini3D::fillRect(x0 + 1, y + 1, x1 - 1, y + 2 * l - 1);
  setEdColour(19);
  CMini3D::drawHLine(x0 + 1, y + 1, x1 - 1);
  CMini3D::drawVLine(x0 + 1, y + 1, y + 2 * l - 1);
  // With x0 = 10 and x1 = 211 the inside is 200 wide; half done fills 100 pixels, columns 11 to
  // 110. The cap leaves the last inner column unfilled even at 100%.
  int filled = int(fraction * double(x1 - x0 - 1) + 0.5);
  if (filled > 0) {
    int right = x0 + filled;
    if (right > x1 - 2) right = x1 - 2;
    // Fades from red to blue: at 50% r is 127, giving 0xFF80007F.
    uint32_t r = uint32_t(double(percent) * 0.01 * 255);
    CMini3D::setColourARGB(0xFF000000u | (255 - r) << 16 | r);
    CMini3D::fillRect(x0 + 1, y + 1, right, y + 2 * l - 1);
  }
  double elapsed = double(t - w->progressStart) / kTicksPerSecond;
  // The cancel hint takes the lowest line, and the byte and time lines are placed relative to what
  // remains.
  int bottom = y1;
  if (w->progressFlags & kProgressCancel) {
    bottom = y1 - l;
    gEdFont->printCentredBetween(x0, x1, bottom, c13, 0, "Press ESC to cancel.");
  }
  if (w->progressFlags & kProgressBytes) {
    char a[32], b[32], rate[32];
    formatByteSize(done, a);
    formatByteSize(total, b);
    // No rate in the first second, when the division would be by zero or by a tiny time.
    if (elapsed <= 1) {
      gEdFont->printfCentredBetween(x0, x1, bottom - 2 * l, c13, 0, "%s of %s", a, b);
    } else {
      formatByteSize(done / elapsed, rate);
      gEdFont->printfCentredBetween(x0, x1, bottom - 2 * l, c13, 0, "%s of %s, %s/s", a, b, rate);
    }
  }
  char times[100];
  if (formatProgressTimes(times, sizeof times, elapsed, done, total, percent))
    gEdFont->printCentredBetween(x0, x1, bottom - l, c13, 0, times);
  CMini3D::unlockFrameBuffer();
  showFrame();
  w->lastPercent = percent;
  w->lastProgressTime = t;
  return answer;
}

void CEditorTools::closePercentageWindow() {
  if (gRenderReady) CMini3D::lockFrameBuffer();
  // Painted while the window is still on the stack, before popWindow removes it.
  if (windowDepth() > 0) paintWindowBackground();
  CMini3D::unlockFrameBuffer();
  popWindow();
}
