/*
 * Turns a value into a 0..1 position by its share of the logarithmic distance between two ends,
 * and back through the exponential; the volume and sensitivity functions supply the ends.
 */
#include "core/menus/menusliders.h"

#include <cmath>

float sliderPosition(float value, float least, float most) {
  // Returning here also keeps a volume of 0 away from the logarithm.
  if (value <= least) return 0.0f;
  if (value >= most) return 1.0f;
  return (std::log(value) - std::log(least)) / (std::log(most) - std::log(least));
}

float volumeToSliderPosition(float volume, float most) { return sliderPosition(volume, most * 0.1f, most); }

float sensitivityToSliderPosition(float sensitivity) {
  return sliderPosition(sensitivity, kSensitivityLeast, kSensitivityMost);
}

float sliderValue(float position, float least, float most) {
  if (position <= 0.0f) return least;
  if (position >= 1.0f) return most;
  return std::exp(std::log(least) + (std::log(most) - std::log(least)) * position);
}

float sliderVolume(float position, float most) {
  // Half a step is 0.0025: position 0.002 is silent, while 0.003 gives just over a tenth of
  // `most`.
  if (position < kVolumeStep * 0.5f) return 0.0f;
  return sliderValue(position, most * 0.1f, most);
}
