/*
 * Picks a level's loading picture and draws the progress bar over it. startLoadBar resets the
 * counters, notes the time and shows the picture; each updateLoadBar then counts a stage and
 * presents frames with the text and bar, and finishLoadBar switches the bar off. The state lives
 * in the SLoadBar passed in, and updates do nothing unless a start has made it active. That start
 * also keeps the total at 1 or more, which drawBar relies on when it divides.
 */
#include "core/hud/loadbar.h"

#include <cstdio>
#include <strings.h>

#include "core/state/dfont.h"
#include "core/state/eventlist.h"
#include "core/state/game.h"
#include "core/state/services.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"
#include "engine/base/timer.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"

SLoadBar gLoadBar = {0, 0, 0};

namespace loadbar {

constexpr const char* kFallbackPicture = "menu_background_ingame.tif";
constexpr float kPictureSeconds = 0.1f;
constexpr int kFramesPerUpdate = 10;
constexpr uint32_t kFrameColour = 0x6E695A;
constexpr uint32_t kFillColour = 0xDCD2B4;
constexpr uint32_t kTextColour = 0xFFFFFFFFu;
constexpr uint32_t kTextShadow = 0xFF000000u;

// Together the divisions make 1179648 timer units one second: a difference of 2949120 is 45 ticks
// of 65536, or 2.5 seconds.
float secondsSinceStart(const SLoadBar& bar) { return float(readTimer() - bar.startTime) / 65536.0f / 18.0f; }

// A picture counts only when its file holds something.
bool hasPicture(const char* name) { return getFileSize("art", name) > 0; }

void drawText() {
  if (!gFonts.title) return;
  // Scales with the screen width: 0.55 at 640 pixels, 1.1 at 1280.
  gFonts.title->scale = float(gGameState.gamePIXX) * 0.55f / 640.0f;
  gFonts.title->print(translateMessage("Loading..."), gGameState.getSafeLeft(), gGameState.getSafeTop(), kTextColour,
                      kTextShadow);
  gFonts.title->flush();
}

void drawBar(const SLoadBar& bar) {
  const int w = gGameState.gamePIXX, h = gGameState.gamePIXY;
  const int width = gGameState.getSafeWidth();
  const int x0 = (w - width) / 2;
  const int y1 = h - gGameState.getSafeTop();
  const int y0 = y1 - h * 6 / 480;
  // Multiplying before dividing keeps the fraction in whole numbers: 3 of 8 stages on a width of
  // 600 fill 225 pixels, where 3 / 8 alone would be 0. As calls stays within total, the fill stays
  // inside the frame.
  const int filled = bar.calls * width / bar.total;
  CMini3D::setColour(kFrameColour);
  // The frame goes down first as a full block, and the fill covers its left part; what remains
  // visible is the stages still to come.
  CMini3D::fillRect(x0 - 1, y0 - 2, x0 + width + 1, y1 + 2);
  CMini3D::setColour(kFillColour);
  CMini3D::fillRect(x0, y0, x0 + filled, y1);
}

}  // namespace loadbar

void chooseLoadPicture(char* out, int size, const char* missionName) {
  if (!missionName) {
    snprintf(out, size_t(size), "%s", loadbar::kFallbackPicture);
    return;
  }
  char root[kMaxPath];
  splitPath(missionName, nullptr, nullptr, root, nullptr);
  // The rooftop has a hall of its own to load into unless the hero came up another way.
  if (!strcasecmp(root, "ar_mb_rooftop") && !gEventList.evaluateCondition("FromElevatorE") &&
      !gEventList.evaluateCondition("FromBoiler"))
    snprintf(root, sizeof root, "%s", "ar_mb_rooftophall");
  // The tif is tried before the tex. If neither holds anything, the fallback below is used without
  // a check of its own.
  for (const char* extension : {"tif", "tex"}) {
    snprintf(out, size_t(size), "loadscreen_%s.%s", root, extension);
    if (loadbar::hasPicture(out)) return;
  }
  snprintf(out, size_t(size), "%s", loadbar::kFallbackPicture);
}

void startLoadBar(SLoadBar* bar, int total, const char* missionName) {
  if (!bar) return;
  bar->calls = 0;
  bar->active = 1;
  // The bar divides by its total.
  bar->total = total < 1 ? 1 : total;
  debugPrintf("LOADBAR: Started\n");
  // Taken before the picture is shown, so the time spent on the picture counts in the logged
  // seconds.
  bar->startTime = readTimer();
  // The extra 32 characters leave room for "loadscreen_" and the extension around a root of full
  // length.
  char picture[kMaxPath + 32];
  chooseLoadPicture(picture, int(sizeof picture), missionName);
  gCoreServices.showBitmap(picture, loadbar::kPictureSeconds);
}

void updateLoadBar(SLoadBar* bar, const char* stage) {
  if (!bar || !bar->active) return;
  debugPrintf("LOADBAR: Updated to '%s' at %.1f seconds\n", stage ? stage : "", loadbar::secondsSinceStart(*bar));
  // Stages beyond the expected total still redraw the screen, with the bar staying full.
  if (bar->calls < bar->total) bar->calls++;
  // Nothing is cleared: the loading picture stays under the bar.
  for (int i = 0; i < loadbar::kFramesPerUpdate; i++) {
    CMini3D::beginScene();
    CMini3D::setViewport(0, 0, float(gGameState.gamePIXX), float(gGameState.gamePIXY));
    loadbar::drawText();
    loadbar::drawBar(*bar);
    CMini3D::endScene();
    CMini3D::present();
  }
}

void finishLoadBar(SLoadBar* bar) {
  if (!bar) return;
  bar->active = 0;
  // The count logged stops at total, so it does not reveal how many extra stages were reported.
  debugPrintf("LOADBAR: Finished, used %d calls, %.1f seconds\n", bar->calls, loadbar::secondsSinceStart(*bar));
}
