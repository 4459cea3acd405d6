// The debug statistics overlay: frame rate and draw counts, the set and the camera's room, the
// hero's position and the debug line on every page, and one page of detail on top.
#include <algorithm>
#include <cstdio>

#include "core/game/framedraw.h"
#include "core/game/game.h"
#include "core/sound/sound.h"
#include "core/characters/character.h"
#include "core/state/dfont.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/model/skeleton.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sfxslot.h"
#include "engine/sound/sndlock.h"
#include "shape/strlist.h"

namespace statsoverlay {

constexpr uint32_t kText = 0xFFC0C0C0u;
constexpr uint32_t kShadow = 0xFF000000u;

// Line numbers start at 1 from both edges. With a height of 10 on a screen of 480, fromTop(1) is 0
// and fromTop(11) is 100, while fromBottom(1) is 470, the last line that fits whole.
struct SLines {
  CFont* font;
  int height;  // of one line
  int screenHeight;
  int fromBottom(int line) const { return screenHeight - line * height; }
  int fromTop(int line) const { return (line - 1) * height; }
};

void drawCounts(const SLines& at) {
  const SFrameDrawStats& s = gFrameDrawState.stats;
  const struct {
    const char* format;
    const SDrawCount& count;
  } rows[] = {
      {"Mirror: PC=%6d VC=%6d", s.mirror},         {"Portal: PC=%6d VC=%6d", s.portal},
      {"Glow: PC=%6d VC=%6d", s.glow},             {"Shadows: PC=%6d VC=%6d", s.shadows},
      {"Dynamic Lights: PC=%6d VC=%6d", s.dynamicLights}, {"Actors: PC=%6d VC=%6d", s.actors},
      {"Light Halo: PC=%6d VC=%6d", s.lightHalo},  {"Fire: PC=%6d VC=%6d", s.fire},
      {"Gore: PC=%6d VC=%6d", s.gore},
  };
  int line = 1;
  for (const auto& row : rows) {
    char text[96];
    snprintf(text, sizeof text, row.format, row.count.polygons, row.count.vertices);
    at.font->print(text, 0, at.fromTop(line++), kText, kShadow);
  }
}

// Below the frame's counts, from line 11, one line per class that drew something.
void drawClassStats(const SLines& at) {
  const SClassDrawStat* listed[kMaxClassDrawStats];
  const int n = listedClassStats(listed);
  for (int i = 0; i < n; i++) {
    const SClassDrawStat& c = *listed[i];
    at.font->printf(0, at.fromTop(11 + i), kText, kShadow, "%s: PC=%d, VC=%d, rooms=%d %s",
                    c.className ? c.className : "", c.count.polygons, c.count.vertices, c.rooms,
                    c.room[0] ? c.room : "??");
  }
}

// The playing voices and the sample cache: cached samples in use and idle, with their sizes, all
// of them together and what the budget has left, in kilobytes.
void drawSampleStats(const SLines& at) {
  int voices = 0;
  // The lock covers just the count of voices and is released before the cache is asked and the
  // text drawn.
  lockSound();
  for (const SfxSlot& slot : gSfxSlots) voices += slot.isActive() ? 1 : 0;
  unlockSound();
  int32_t active = 0, activeBytes = 0, idle = 0, idleBytes = 0, freeSlots = 0, freeBytes = 0;
  getSampleCacheStats(&active, &activeBytes, &idle, &idleBytes, &freeSlots, &freeBytes);
  // The two sizes are added as doubles below, as their sum could overflow 32 bits; 1536 bytes
  // print as 1.5k.
  const double kb = 1.0 / 1024.0;
  at.font->printf(0, at.fromBottom(8), kText, kShadow,
                  "SFX: %d Samples: Active: %d/%.1fk Avail: %d/%.1fk Total alloc: %.1fk Free: %.1fk", voices, active,
                  activeBytes * kb, idle, idleBytes * kb, (double(activeBytes) + idleBytes) * kb, freeBytes * kb);
}

void drawActorText(const SLines& at, COrvexActor* actor) {
  CStrList lines;
  actor->getDebugText(&lines);
  for (int i = 0; i < lines.getCount(); i++) at.font->print(lines.get(i), 0, at.fromTop(i + 1), kText, kShadow);
}

}  // namespace statsoverlay

// Sorts pointers by polygons plus vertices, largest first, so the table itself keeps its order,
// and returns the length of the leading run with at least one polygon. Callers must read out just
// up to that length: slots past count are not set.
int listedClassStats(const SClassDrawStat* (&out)[kMaxClassDrawStats]) {
  const int count = std::clamp(gClassDrawStats.count, 0, kMaxClassDrawStats);
  for (int i = 0; i < count; i++) out[i] = &gClassDrawStats.entries[i];
  // Added in 64 bits, so two large counts cannot overflow and spoil the order.
  auto total = [](const SClassDrawStat* c) { return int64_t(c->count.polygons) + c->count.vertices; };
  std::stable_sort(out, out + count, [&](auto* a, auto* b) { return total(a) > total(b); });
  int listed = 0;
  while (listed < count && out[listed]->count.polygons >= 1) listed++;
  return listed;
}

// The common lines, 2 to 5 from the bottom, are drawn before overlayPage picks the detail, so a
// page with no case shows just those. Without a debug font nothing is drawn and the frame is not
// added to the average.
void drawStatsOverlay() {
  using namespace statsoverlay;
  CGame& game = gGame;
  CFont* font = gFonts.debug;
  if (!font) return;
  const SLines at{font, font->charHeight('X'), game.gamePIXY};
  SFrameDrawState& rate = gFrameDrawState;
  // Frames over summed time, not a mean of rates: frames of 0.01 and 0.03 s average 2 / 0.04 = 50,
  // where the mean of 100 and 33.3 would be 66.7.
  rate.frameRateSum += game.rawDt;
  rate.frameRateCount++;

  font->printf(0, at.fromBottom(2), kText, kShadow, "FR: %8.3f, AVG: %8.3f, PC: %d, VC: %d, MC: %d",
               1.0f / game.rawDt, double(rate.frameRateCount) / rate.frameRateSum, CMini3D::statDrawCalls,
               CMini3D::statTriangles, CMini3D::statVertices);
  font->printf(0, at.fromBottom(3), kText, kShadow, "SetName: %s, CamRoom: %s", gOrvexSet.setName,
               gPortalSet.getCurrentRoomName());
  if (gHeroes.count > 0 && gHeroes.heroes[0]) {
    const CVector& p = gHeroes.heroes[0]->position;
    font->printf(0, at.fromBottom(4), kText, kShadow, "HeroPos: %4.2f,%4.2f,%4.2f", p.x, p.y, p.z);
  }
  font->print(game.debugLine, 0, at.fromBottom(5), kText, kShadow);

  // Written back to the game, so page 4 becomes 5 for later frames as well.
  if (game.overlayPage == 4) game.overlayPage = 5;
  switch (game.overlayPage) {
    case 2:
      drawCounts(at);
      drawClassStats(at);
      break;
    case 3:
      gSound.drawDebugOverlay();
      drawSampleStats(at);
      break;
    case 5:
      gEventList.drawDebugList();
      break;
    case 7: {
      // One buffer serves both texts, so the first is printed before the second is written over
      // it. The two sit just above the common lines.
      char summary[256];
      gPortalSet.getMemorySummary(summary);
      font->print(summary, 0, at.fromBottom(7), kText, kShadow);
      getSkeletonMemoryStats(summary, int(sizeof summary));
      font->print(summary, 0, at.fromBottom(6), kText, kShadow);
      break;
    }
    case 8:
      if (game.debugActor) drawActorText(at, game.debugActor);
      break;
    default:
      break;
  }
}
