// Game pads and the device mouse: four controller slots read from the one pad, with calibrated
// axes, the hat as four extra buttons and change latches that the game and the menus read.
#pragma once

#include <cstdint>

class CIniFile;

constexpr int kNumControllerSlots = 4;
constexpr int kNumControllerAxes = 7;
constexpr int kNumControllerButtons = 32;

// Slot kinds: 0 none, 4 not polled (idle time follows the keyboard), any other is read from the
// pad; the game attaches kind 2.
constexpr int32_t kControllerNone = 0;
constexpr int32_t kControllerPad = 2;
constexpr int32_t kControllerUnpolled = 4;

struct SControllerSlot {
  int32_t kind;
  int32_t connected;
  int32_t axisSeen[kNumControllerAxes];
  int32_t hasHat;
  float axes[kNumControllerAxes];  // X, Y, Z, X rotation, Y rotation, Z rotation, slider; -1..1
  int32_t hatXLatch;
  int32_t hatYLatch;
  int32_t buttonLatch[kNumControllerButtons];
  int32_t hatX;  // -1 left, 1 right
  int32_t previousHatX;
  int32_t hatY;  // -1 up, 1 down
  int32_t previousHatY;
  int32_t buttons[kNumControllerButtons];  // 0..27 the pad's, 28..31 hat left, right, up, down
  int32_t previousButtons[kNumControllerButtons];
  float idleTime;
};

struct SAxisCalibration {
  int32_t min;
  int32_t max;
  int32_t center;
};

// The handle the vibration requests pass to the platform; it carries no state.
struct CForceFeedback {
  uint8_t reserved[16];
};

extern SControllerSlot gControllerSlots[kNumControllerSlots];
extern SAxisCalibration gAxisCalibration[kNumControllerSlots][kNumControllerAxes];
extern int32_t gControllerPorts[kNumControllerSlots];
extern CForceFeedback gForceFeedback[kNumControllerSlots];
// 0 normal, 1 track extremes, 2 take the centre; 0 outside the calibration calls.
extern int32_t gCalibrationMode;
constexpr float kAxisDeadZone = 0.3f;

void initControls();
void shutdownControls();
void pollInput();
void pollController(int slot);
float scaleAxis(int32_t raw, int slot, int axis, float low, float high);
void attachController(int slot, int32_t kind, int32_t port);
void detachController(int slot);

void beginAxisCalibration(int slot);
void calibrateAxes(int slot);
void centerAxes(int slot);
int isCalibrationValid(int slot);

void writeControllerSettings(CIniFile* ini);
void readControllerSettings(CIniFile* ini);

// True while the pad device exists (for the debug log and tests).
bool hasPadDevice();
