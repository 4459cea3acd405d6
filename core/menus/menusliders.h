// The options screens' logarithmic sliders: a value between a least and a greatest value as a
// position 0..1 on a logarithmic scale, and back. Volumes run from a tenth of their maximum to
// the maximum, with silence at the bottom; turn speeds from 0.2 to 5.0.
#pragma once

constexpr float kSensitivityLeast = 0.2f;
constexpr float kSensitivityMost = 5.0f;
constexpr float kSensitivityStep = 0.05f;
constexpr float kVolumeStep = 0.005f;
constexpr float kEffectsVolumeMost = 0.5f;
constexpr float kMusicVolumeMost = 0.3f;

// 0 at or below `least`, 1 at or above `most`.
float sliderPosition(float value, float least, float most);
float volumeToSliderPosition(float volume, float most);
float sensitivityToSliderPosition(float sensitivity);
// The value a position stands for: `least` at or below 0, `most` at or above 1.
float sliderValue(float position, float least, float most);
// As sliderValue for a volume, but silence (0) below half a step.
float sliderVolume(float position, float most);
