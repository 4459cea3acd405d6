/*
 * Keeps a current choice and an on/off flag for two kinds of selector and gives each change a
 * sound. Selecting and switching both end in playPowerFeedbackSound(), which stops the sound held
 * in gPowerFeedback before starting the next. That shared handle spans both selector classes, so a
 * click in one cuts off a click in the other.
 */
#include "core/weapons/power.h"

#include "core/sound/sound.h"
#include "engine/base/fatal.h"
#include "engine/sound/sampleinfo.h"
#include "engine/sound/sndmain.h"

// A record's id is not its slot: id 4 sits in slot 2 and id 2 in slot 4.
const SPower gPowerTable[kPowerSlots] = {
    {0.0f, 0.0f, 0, 127}, {50.0f, 100.0f, 1, 102}, {50.0f, 20.0f, 4, 127}, {50.0f, 500.0f, 3, 3}, {50.0f, 10.0f, 2, 127},
};
const int32_t gPowerPairValues[kPowerPairSlots] = {0, 1};

namespace power {

uint32_t startUnpositioned(const char* sample) { return gSound.playSfx(nullptr, sample); }

void switchSound(int32_t* flag, int32_t on) {
  // Compares raw values, so going from 1 to 2 counts as a change and plays the confirm sound
  // again, while repeating a value is silent.
  const bool changed = *flag != on;
  *flag = on;
  if (changed) playPowerFeedbackSound(on ? kPowerSoundConfirm : kPowerSoundCancel);
}

}  // namespace power

SPowerFeedback gPowerFeedback{0, power::startUnpositioned};

void playPowerFeedbackSound(int index) {
  static const char* const kSamples[kPowerSoundNone] = {"ui-slider.wav", "ui-confirm.wav", "ui-cancel.wav"};
  if (index < 0 || index >= kPowerSoundNone) return;
  if (gPowerFeedback.handle && gSound.isPlaying(gPowerFeedback.handle)) gSound.stopSfx(gPowerFeedback.handle);
  // The options are set between push and pop so that they cover this one sound and do not stay on
  // for later ones.
  pushSfxOptions();
  setNextSfxChannel(kSoundChannelInterface);
  setNextSfxPlayPos(0, kPosFrames);
  gPowerFeedback.handle = gPowerFeedback.start(kSamples[index]);
  popSfxOptions();
}

CPowerSelector::CPowerSelector() {
  for (int i = 0; i < kPowerSlots; i++) slots[i] = &gPowerTable[i];
}

CPowerSelector::CPowerSelector(int) : CPowerSelector() {}

const SPower* CPowerSelector::getPowerInSlot(int slot) const {
  if (slot < 0 || slot >= kPowerSlots) FATAL("getPowerInSlot : requested invalid slot.");
  return slots[slot];
}

// An unknown id leaves the old selection and makes no sound. Choosing the current entry again
// still plays the slider sound.
int CPowerSelector::selectById(int32_t id) {
  for (const SPower* power : slots) {
    if (power->id != id) continue;
    selected = power;
    playPowerFeedbackSound(kPowerSoundSlider);
    return 1;
  }
  return 0;
}

void CPowerSelector::setOn(int32_t value) { power::switchSound(&on, value); }

CPowerPairSelector::CPowerPairSelector() {
  for (int i = 0; i < kPowerPairSlots; i++) values[i] = gPowerPairValues[i];
}

int32_t CPowerPairSelector::getPowerInSlot(int slot) const {
  if (slot < 0 || slot >= kPowerPairSlots) FATAL("getPowerInSlot : requested invalid slot.");
  return values[slot];
}

// selected starts at 0, which is also a valid value, so the return value, not the field, tells
// whether a match was found.
int CPowerPairSelector::selectById(int32_t value) {
  for (int32_t v : values) {
    if (v != value) continue;
    selected = v;
    playPowerFeedbackSound(kPowerSoundSlider);
    return 1;
  }
  return 0;
}

void CPowerPairSelector::setOn(int32_t value) { power::switchSound(&on, value); }
