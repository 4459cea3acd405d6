// Game pads and the relative mouse, in the shape the input code expects of its device layer:
// one pad read as a standard joystick state with raw axes in 0..65535, and mouse motion
// gathered between two reads. Pads come from SDL2's joystick and game-controller support;
// headless, only a pad that a test installs exists.
#pragma once

#include <cstdint>

namespace plat {

// Result codes of the device calls (0 is success).
constexpr uint32_t kInputOk = 0;
constexpr uint32_t kInputNoDevice = 0x80040154;
constexpr uint32_t kInputNotInitialized = 0x80070015;

// The standard joystick state: six axes, two sliders, four hats (hundredths of a degree
// clockwise from up; the low word 0xFFFF when centred) and 32 button bytes (bit 7 = down).
struct JoyState {
  int32_t x, y, z, rx, ry, rz;
  int32_t sliders[2];
  uint32_t pov[4];
  uint8_t buttons[32];
};
static_assert(sizeof(JoyState) == 80);

// The standard mouse state: motion since the last read; buttons and wheel are not used.
struct MouseState {
  int32_t x, y, z;
  uint8_t buttons[4];
};
static_assert(sizeof(MouseState) == 16);

constexpr int32_t kAxisRawMin = 0;
constexpr int32_t kAxisRawMax = 65535;
constexpr uint32_t kHatCentred = 0xFFFFFFFF;

class PadDevice {
 public:
  virtual ~PadDevice() = default;
  // False when the pad does not answer (unplugged).
  virtual bool read(JoyState* state) = 0;
  // False when the capabilities cannot be had; otherwise the number of hats.
  virtual bool hatCount(int* hats) = 0;
};

// What a result code means here, for the log: the codes keep their old values, but the reason is
// this platform's.
const char* inputResultText(uint32_t result);

// The input system: pads need SDL's joystick subsystem where a display can be used.
uint32_t openInput();
void closeInput();

// The first pad, or kInputNoDevice when none is connected. Close it with closePad.
uint32_t openFirstPad(PadDevice** pad);
void closePad(PadDevice* pad);
// Tests: while set, openFirstPad hands out this pad (not owned) in place of a real one.
void setTestPad(PadDevice* pad);

// The mouse: the window layer reports relative motion, and the input code takes it per frame.
void addMouseMotion(int dx, int dy);
bool readMouse(MouseState* state);

// The pad that SDL reports as a state: raw axis readings mapped to 0..65535, the hat as a
// clockwise angle. Exposed for tests of the conversions.
int32_t rawAxisFromSdl(int16_t value);
uint32_t povFromSdlHat(uint8_t hat);

// Force feedback: no device is driven on this platform; the handle is the caller's per-slot
// record. The requests are counted and the last one kept, so that tests can see them.
void forceFeedbackVibrate(void* handle, int slot, float firstMotor, float secondMotor, float duration);
void forceFeedbackUpdate(void* handle);
struct ForceFeedbackRequest {
  int slot;
  float firstMotor, secondMotor, duration;
};
int forceFeedbackRequestCount();
ForceFeedbackRequest lastForceFeedbackRequest();
int forceFeedbackUpdateCount();

}  // namespace plat
