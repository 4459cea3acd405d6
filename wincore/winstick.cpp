/*
 * Turns the state of one pad and the device mouse into the controller slots and mouse motion that
 * other code reads. pollInput polls each slot; pollController keeps the last state, reads the pad,
 * scales the axes through the slot's calibration and latches what changed. All slots read the same
 * gPad and differ in kind, port and calibration. Calibration uses the same path: gCalibrationMode
 * is set for a single poll and makes scaleAxis learn from the reading. initControls has to run
 * before the settings are read, because attachController leaves a slot cleared while no pad is
 * open.
 */
#include "wincore/winstick.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/base/ini.h"
#include "platform/pads/pads.h"
#include "wincore/keyboard.h"
#include "wincore/settings.h"

SControllerSlot gControllerSlots[kNumControllerSlots];
SAxisCalibration gAxisCalibration[kNumControllerSlots][kNumControllerAxes];
int32_t gControllerPorts[kNumControllerSlots];
CForceFeedback gForceFeedback[kNumControllerSlots];
int32_t gCalibrationMode = 0;

namespace {

bool gInputOpen = false;
bool gMouseDevice = false;
plat::PadDevice* gPad = nullptr;

bool isPolledKind(int32_t kind) { return kind != kControllerNone && kind != kControllerUnpolled; }

// Hat direction from its angle in hundredths of a degree clockwise from up.
void hatDirection(uint32_t pov, int32_t* x, int32_t* y) {
  // Each direction covers 45 degrees around its centre, so 4500 (up and right) is reached from
  // 2251 to 6750. Up wraps past zero and needs both ends of the range. Negative y is up.
  if (pov <= 2250 || pov >= 33750) *x = 0, *y = -1;
  else if (pov <= 6750) *x = 1, *y = -1;
  else if (pov <= 11250) *x = 1, *y = 0;
  else if (pov <= 15750) *x = 1, *y = 1;
  else if (pov <= 20250) *x = 0, *y = 1;
  else if (pov <= 24750) *x = -1, *y = 1;
  else if (pov <= 29250) *x = -1, *y = 0;
  else *x = -1, *y = -1;
}

// The mode goes back to 0 after the one poll, so ordinary polls never alter a calibration.
void pollWithMode(int slot, int32_t mode) {
  gCalibrationMode = mode;
  pollController(slot);
  gCalibrationMode = 0;
}

}  // namespace

bool hasPadDevice() { return gPad != nullptr; }

void initControls() {
  debugPrint("CONTROL: initControls\n");
  uint32_t result = plat::openInput();
  if (result != plat::kInputOk) {
    debugPrintf("CONTROL: DirectInput8Create failed, return code %08X (%s)\n", result, plat::inputResultText(result));
  } else {
    gInputOpen = true;
    // The device mouse always exists here: the window layer reports its relative motion.
    gMouseDevice = true;
    // A missing pad is only logged: gPad stays null, the slots are not polled and the mouse still
    // works.
    result = plat::openFirstPad(&gPad);
    if (result != plat::kInputOk) {
      debugPrintf("CONTROL: Failed to joystick device, return code %08X (%s)\n", result, plat::inputResultText(result));
      gPad = nullptr;
    }
  }
  pollInput();
}

void shutdownControls() {
  if (gPad) plat::closePad(gPad);
  gPad = nullptr;
  gMouseDevice = false;
  if (gInputOpen) plat::closeInput();
  gInputOpen = false;
}

void pollInput() {
  // The timers move before the slots are polled, so that activity found by pollController has the
  // last word on idleTime.
  advanceIdleTimers();
  for (int slot = 0; slot < kNumControllerSlots; slot++) pollController(slot);
  plat::MouseState mouse;
  if (gMouseDevice && plat::readMouse(&mouse)) {
    // Added rather than stored, so the motion of several polls between two reads of gMouse is not
    // lost.
    gMouse.motionX += mouse.x;
    gMouse.motionY += mouse.y;
  }
  updatePadArrowKeys();
}

void pollController(int slot) {
  SControllerSlot& s = gControllerSlots[slot];
  if (!gPad || !isPolledKind(s.kind)) return;
  // The old state must be set aside before the read; the latches below are found by comparing the
  // two.
  s.previousHatX = s.hatX;
  s.previousHatY = s.hatY;
  memcpy(s.previousButtons, s.buttons, sizeof s.buttons);

  plat::JoyState state;
  if (!gPad->read(&state)) {
    // Nothing is held on a pad that does not answer: the hat reads as centred with its four
    // buttons, so a direction held as the pad went never repeats on in the menus.
    s.connected = 0;
    memset(s.axes, 0, sizeof s.axes);
    memset(s.buttons, 0, sizeof s.buttons);
    s.hatX = s.hatY = 0;
  } else {
    s.connected = 1;
    // The position in this list is the axis number used by the calibration table and the settings
    // keys. Reordering it would give saved calibrations to the wrong axes.
    const int32_t raw[kNumControllerAxes] = {state.x,  state.y,  state.z,         state.rx,
                                             state.ry, state.rz, state.sliders[0]};
    for (int a = 0; a < kNumControllerAxes; a++) s.axes[a] = scaleAxis(raw[a], slot, a, -1.0f, 1.0f);
    // Buttons 0 to 27 come from the pad; 28 to 31 are the hat's left, right, up and down.
    for (int b = 0; b < 28; b++) s.buttons[b] = state.buttons[b] != 0;
    s.hatX = s.hatY = 0;
    // A centred hat has all of its low 16 bits set, whatever the upper half holds.
    if (s.hasHat && (state.pov[0] & 0xFFFF) != 0xFFFF) hatDirection(state.pov[0], &s.hatX, &s.hatY);
    s.buttons[28] = s.hatX < 0;
    s.buttons[29] = s.hatX > 0;
    s.buttons[30] = s.hatY < 0;
    s.buttons[31] = s.hatY > 0;
  }

  // A latch takes a value only when the state changes. If a reader clears it while the button is
  // held, it stays clear until the next press.
  if (s.hatX != s.previousHatX) s.hatXLatch = s.hatX;
  if (s.hatY != s.previousHatY) s.hatYLatch = s.hatY;
  for (int b = 0; b < kNumControllerButtons; b++)
    if (s.buttons[b] != s.previousButtons[b]) s.buttonLatch[b] = s.buttons[b];

  bool active = s.hatX || s.hatY;
  for (int b = 0; b < kNumControllerButtons && !active; b++) active = s.buttons[b] != 0;
  for (int a = 0; a < kNumControllerAxes && !active; a++) active = std::fabs(s.axes[a]) > 0.1f;
  if (active) s.idleTime = 0.0f;
}

float scaleAxis(int32_t raw, int slot, int axis, float low, float high) {
  SAxisCalibration& c = gAxisCalibration[slot][axis];
  // Mode 1 widens the range and puts the centre halfway: -1000 to 3000 gives 1000. Mode 2 takes
  // the current reading as the centre. An axis that has only ever read 0 is not marked as seen.
  if (gCalibrationMode == 1) {
    if (raw < c.min) c.min = raw;
    if (raw > c.max) c.max = raw;
    c.center = int32_t((int64_t(c.min) + c.max) / 2);
    if (raw != 0) gControllerSlots[slot].axisSeen[axis] = 1;
  } else if (gCalibrationMode == 2) {
    c.center = raw;
  }
  float mid = (low + high) * 0.5f;
  float w = 1.0f - kAxisDeadZone;
  float value;
  // Differences in 64 bits: a calibration freshly reset holds the extremes of the range.
  if (raw < c.center) {
    // Without any range on this side the axis rests at mid, which also avoids a division by zero.
    if (c.center <= c.min) return mid;
    float t = float(double(int64_t(c.center) - raw) / double(int64_t(c.center) - c.min)) - kAxisDeadZone;
    if (t <= 0.0f) return mid;
    value = mid - (mid - low) * t / w;
  } else {
    if (c.max <= c.center) return mid;
    // t is the share of the way from centre to max, less the dead zone; dividing by w stretches
    // the rest over the full output. With centre 0 and max 1000, a reading of 1000 gives high, and
    // the output leaves mid without a jump at the dead zone's edge.
    float t = float(double(int64_t(raw) - c.center) / double(int64_t(c.max) - c.center)) - kAxisDeadZone;
    if (t <= 0.0f) return mid;
    value = mid + (high - mid) * t / w;
  }
  // A reading outside the calibrated range would overshoot.
  if (value < low) value = low;
  if (value > high) value = high;
  return value;
}

void attachController(int slot, int32_t kind, int32_t port) {
  SControllerSlot& s = gControllerSlots[slot];
  memset(&s, 0, sizeof s);
  if (!gPad) return;
  s.kind = kind;
  gControllerPorts[slot] = port;
  s.connected = 1;
  if (isPolledKind(kind)) {
    int hats = 0;
    // hasHat has to be known before the poll below, since pollController decodes the hat only when
    // it is set.
    if (!gPad->hatCount(&hats))
      s.connected = 0;
    else
      s.hasHat = hats >= 1;
  }
  pollInput();
}

// The slot's calibration and port are kept in their own tables and survive this.
void detachController(int slot) { memset(&gControllerSlots[slot], 0, sizeof gControllerSlots[slot]); }

void beginAxisCalibration(int slot) {
  // The limits start reversed, so the first reading becomes both min and max.
  for (SAxisCalibration& c : gAxisCalibration[slot]) c = {INT_MAX, -INT_MAX, 0};
  memset(gControllerSlots[slot].axisSeen, 0, sizeof gControllerSlots[slot].axisSeen);
  pollWithMode(slot, 1);
}

void calibrateAxes(int slot) { pollWithMode(slot, 1); }
// Call this after the last calibrateAxes, which would replace the centre with the midpoint again.
void centerAxes(int slot) { pollWithMode(slot, 2); }

int isCalibrationValid(int slot) {
  for (int a = 0; a < kNumControllerAxes; a++) {
    const SAxisCalibration& c = gAxisCalibration[slot][a];
    // Axes never seen to move are ignored. A seen axis with a single reading, such as min, centre
    // and max all 500, fails.
    if (gControllerSlots[slot].axisSeen[a] && !(c.min < c.center && c.center < c.max)) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Settings keys

void writeControllerSettings(CIniFile* ini) {
  char key[64];
  for (int slot = 0; slot < kNumControllerSlots; slot++) {
    const SControllerSlot& s = gControllerSlots[slot];
    snprintf(key, sizeof key, "Controller_%d_type", slot);
    ini->setInt(key, s.kind);
    if (s.kind != kControllerNone) {
      snprintf(key, sizeof key, "Controller_%d_pc_port", slot);
      ini->setInt(key, gControllerPorts[slot]);
    }
    // An unpolled slot keeps its type and port in the settings but has no calibration to write.
    if (!isPolledKind(s.kind)) continue;
    for (int a = 0; a < kNumControllerAxes; a++) {
      const SAxisCalibration& c = gAxisCalibration[slot][a];
      snprintf(key, sizeof key, "Controller_%d_axis_%d_min", slot, a);
      ini->setInt(key, c.min);
      snprintf(key, sizeof key, "Controller_%d_axis_%d_max", slot, a);
      ini->setInt(key, c.max);
      snprintf(key, sizeof key, "Controller_%d_axis_%d_center", slot, a);
      ini->setInt(key, c.center);
      // readControllerSettings builds this key with the same spelling; the two must stay alike or
      // the value is not found again.
      snprintf(key, sizeof key, "Controlle_%d_axis_%d_exists", slot, a);
      ini->setInt(key, s.axisSeen[a]);
    }
  }
}

void readControllerSettings(CIniFile* ini) {
  char key[64];
  for (int slot = 0; slot < kNumControllerSlots; slot++) {
    int32_t kind = kControllerNone;
    int32_t port = slot;
    snprintf(key, sizeof key, "Controller_%d_type", slot);
    readIntSetting(ini, key, &kind, kControllerNone, kControllerUnpolled);
    snprintf(key, sizeof key, "Controller_%d_pc_port", slot);
    readIntSetting(ini, key, &port, 0, kNumControllerSlots - 1);
    // Attaching clears the whole slot, axisSeen included, so it has to come before the axis values
    // are read.
    attachController(slot, kind, port);
    for (int a = 0; a < kNumControllerAxes; a++) {
      SAxisCalibration& c = gAxisCalibration[slot][a];
      // Any calibration reads: one that is not min < center < max leaves the axis at rest.
      snprintf(key, sizeof key, "Controller_%d_axis_%d_min", slot, a);
      ini->getInt(key, &c.min);
      snprintf(key, sizeof key, "Controller_%d_axis_%d_max", slot, a);
      ini->getInt(key, &c.max);
      snprintf(key, sizeof key, "Controller_%d_axis_%d_center", slot, a);
      ini->getInt(key, &c.center);
      snprintf(key, sizeof key, "Controlle_%d_axis_%d_exists", slot, a);
      readIntSetting(ini, key, &gControllerSlots[slot].axisSeen[a], 0, 1);
    }
  }
}
