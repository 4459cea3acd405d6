// The power slot selectors: a five-slot selector over the table of five power records and a
// two-slot selector over two integer values, each choosing one entry with menu-style sounds. All
// feedback sounds share one handle: a new one cuts the last short.
#pragma once

#include <cstdint>

struct SPower {
  float first;
  float second;
  int32_t id;
  int32_t code;
};

constexpr int kPowerSlots = 5;
constexpr int kPowerPairSlots = 2;
extern const SPower gPowerTable[kPowerSlots];
extern const int32_t gPowerPairValues[kPowerPairSlots];

// The feedback sounds by index; 3 and above play nothing.
enum : int { kPowerSoundSlider = 0, kPowerSoundConfirm = 1, kPowerSoundCancel = 2, kPowerSoundNone = 3 };
void playPowerFeedbackSound(int index);
// The feedback sound playing, and what starts a sample unpositioned: the sound layer by default,
// a test may put a recorder. Main thread only.
struct SPowerFeedback {
  uint32_t handle;
  uint32_t (*start)(const char* sample);
};
extern SPowerFeedback gPowerFeedback;

class CPowerSelector {
 public:
  CPowerSelector();
  explicit CPowerSelector(int unused);

  // A slot outside 0..4 is fatal.
  const SPower* getPowerInSlot(int slot) const;
  // The first slot whose record has the id becomes the selection: 1; 0 when none has it.
  int selectById(int32_t id);
  void setOn(int32_t on);

  const SPower* slots[kPowerSlots];
  const SPower* selected = nullptr;
  int32_t on = 0;
};

class CPowerPairSelector {
 public:
  CPowerPairSelector();

  // A slot outside 0..1 is fatal.
  int32_t getPowerInSlot(int slot) const;
  int selectById(int32_t value);
  void setOn(int32_t on);

  int32_t values[kPowerPairSlots];
  int32_t selected = 0;
  int32_t on = 0;
};
