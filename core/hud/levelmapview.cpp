// The level map's view: the HUD's per-frame step that keeps it on the hero, and the map screen's
// step that scrolls and zooms it from the pad or the mouse with looping scroll sounds.
#include "core/hud/levelmap.h"
#include "core/hud/interfacesound.h"
#include "core/characters/character.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "engine/sound/sndmain.h"
#include "wincore/keyboard.h"
#include "wincore/winstick.h"

namespace levelmapview {

// Serves twice: animate sets the HUD's map to this zoom, and moveView uses it as the upper limit
// on the map screen.
constexpr float kHudZoom = 0.7f;
constexpr float kDeadZone = 0.5f;
constexpr int kZoomAxisBinding = 3;

CVector heroPosition() {
  if (CCharacter* hero = heroCharacter(0)) return hero->position;
  return CVector(0.0f, 0.0f, 1.0f);
}

// Speeds inside the dead zone become 0, and the rest is stretched so that motion starts from 0 at
// its edge instead of jumping. For example 0.75 gives 0.5, -0.6 gives -0.2 and 1 stays 1, so the
// mouse's whole steps pass through unchanged.
float deadZone(float v) {
  if (v > -kDeadZone && v < kDeadZone) return 0.0f;
  return v > 0.0f ? (v - kDeadZone) * 2.0f : (v + kDeadZone) * 2.0f;
}

float sign(int32_t v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

// Held to lo..hi; a value that had to be held also stops its speed.
void clampMoving(float* value, float* speed, float lo, float hi) {
  // Zeroing the speed matters beyond the move itself: playScrollSounds reads it afterwards, so the
  // loop falls silent once the view rests against an edge.
  if (*value < lo) {
    *value = lo;
    *speed = 0.0f;
  } else if (*value > hi) {
    *value = hi;
    *speed = 0.0f;
  }
}

struct SScrollSound {
  int forward, reverse;  // slots in scrollSounds
  const char* forwardName;
  const char* reverseName;
  float volume;
};
constexpr SScrollSound kScrollSounds[3] = {
    {0, 3, "map_scroll_x_fwd.wav", "map_scroll_x_rev.wav", 0.3f},
    {1, 4, "map_scroll_y_fwd.wav", "map_scroll_y_rev.wav", 0.6f},
    {2, 5, "map_scroll_y_fwd.wav", "map_scroll_y_rev.wav", 0.6f},
};

// Called each frame while a direction is held; without the check the loop would start over every
// time.
void startIfQuiet(uint32_t* handle, const char* name, float volume) {
  if (!gInterfaceSoundCalls.isPlaying(*handle)) *handle = gInterfaceSoundCalls.start(name, volume, 1.0f);
}

}  // namespace levelmapview

void CLevelMap::stepTimers() {
  clock.update();
  pulse.update();
  if (newObjectives) blink.update();
  pulseValue = pulse.value;
}

void CLevelMap::animate() {
  stepTimers();
  // Arms the map screen: its next update starts from zoom 0, not from the zoom the HUD left here.
  zoomReset = 1;
  const CVector at = levelmapview::heroPosition();
  viewX = at.x / worldXMax;
  viewY = (at.y + 6.5f) / worldYMax;
  zoom = levelmapview::kHudZoom;
  scrollX = scrollY = zoomSpeed = 0.0f;
  exploreTrail(at);
  drawnByHud = 1;
}

void CLevelMap::readInput() {
  const SControllerSlot& pad = gControllerSlots[0];
  if (pad.kind != kControllerNone && pad.connected) {
    const int32_t slot = gGameState.activeController[0];
    // The speeds were zeroed by update, so leaving here means a still view.
    if (slot < 0 || slot >= kNumControllerSlots) return;
    const SControllerSlot& own = gControllerSlots[slot];
    scrollX = own.axes[0];
    scrollY = own.axes[1];
    const int32_t zoomAxis = gGameState.gamepadAxis[levelmapview::kZoomAxisBinding];
    if (gGameState.controlScheme != 0 && zoomAxis >= 0 && zoomAxis < kNumControllerAxes) zoomSpeed = -own.axes[zoomAxis];
    return;
  }
  // Just the direction of the mouse counts, so a motion of 3 and one of 40 both scroll at full
  // speed.
  scrollX = levelmapview::sign(gMouse.motionX);
  scrollY = levelmapview::sign(gMouse.motionY);
  // The motion is used up here; left in place, it would scroll again next frame.
  gMouse.motionX = gMouse.motionY = 0;
}

void CLevelMap::moveView() {
  using levelmapview::clampMoving;
  const float dt = clock.step;
  const float h = baseTextureSize * 0.5f;
  zoom += dt * zoomSpeed;
  // A full push covers h / xMaxRez of the map per unit of clock time: with a base texture of 256
  // and xMaxRez 1024, that is 128 / 1024 = 0.125.
  viewX += dt * scrollX * h / xMaxRez;
  viewY += dt * scrollY * h / yMaxRez;
  clampMoving(&viewX, &scrollX, 0.0f, 1.0f);
  clampMoving(&viewY, &scrollY, 0.0f, 1.0f);
  clampMoving(&zoom, &zoomSpeed, 0.0f, levelmapview::kHudZoom);
}

void CLevelMap::playScrollSounds() {
  using namespace levelmapview;
  // Read after moveView, so an axis stopped at its limit counts as still.
  const float speeds[3] = {scrollX, scrollY, zoomSpeed};
  pushSfxOptions();
  for (int i = 0; i < 3; i++) {
    const SScrollSound& s = kScrollSounds[i];
    uint32_t* forward = &scrollSounds[s.forward];
    uint32_t* reverse = &scrollSounds[s.reverse];
    if (speeds[i] > 0.0f) {
      startIfQuiet(forward, s.forwardName, s.volume);
      stopInterfaceSound(*reverse);
    } else if (speeds[i] < 0.0f) {
      startIfQuiet(reverse, s.reverseName, s.volume);
      stopInterfaceSound(*forward);
    } else {
      stopInterfaceSound(*forward);
      stopInterfaceSound(*reverse);
    }
  }
  popSfxOptions();
}

void CLevelMap::update() {
  if (zoomReset) {
    zoom = 0.0f;
    zoomReset = 0;
  }
  // readInput may set none or just some of these, so last frame's speeds must go first.
  scrollX = scrollY = zoomSpeed = 0.0f;
  readInput();
  scrollX = levelmapview::deadZone(scrollX);
  scrollY = levelmapview::deadZone(scrollY);
  zoomSpeed = levelmapview::deadZone(zoomSpeed);
  // Must come before moveView, which takes its time step from the clock, and before newObjectives
  // is cleared below, since the blink advances only while that is set.
  stepTimers();
  moveView();
  exploreTrail(levelmapview::heroPosition());
  playScrollSounds();
  newObjectives = 0;
  drawnByHud = 0;
}
