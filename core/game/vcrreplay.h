// Replays of a level for headless runs and for making recordings. QUELMAR_VCR_CAPTURE names a
// file that receives hero 0's input of every frame of the run's first level as a recording the
// recorder plays back (its first record a lead-in, so frame n of a replay plays record n; its last
// a closing record the recorder never applies). QUELMAR_VCR_PLAY names a recording in "data" that
// drives the hero from the first level's first frame, as "vcrPlay($, <name>)" would; later levels
// play by their own scripts. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/game/vcr.h"

constexpr const char* kVcrCaptureVariable = "QUELMAR_VCR_CAPTURE";
constexpr const char* kVcrPlayVariable = "QUELMAR_VCR_PLAY";

// The records of one capture: the lead-in, one a frame, then the closing record once it ends.
class CVcrCapture {
 public:
  // The lead-in: a record as long as the first frame's step, which playback passes over.
  void begin(float firstStep);
  // A frame's input; the record before it lasts this frame's step, so playback leaves it for
  // this one exactly when the frame starts.
  void addFrame(float step, float forward, float turn, float look, float strafe, uint32_t buttons);
  // The closing record; the last frame's lasts a step as long as its own.
  void end();
  // The file's bytes: version 1, the count, the records.
  std::vector<uint8_t> bytes() const;
  const std::vector<SVcrRecord>& records() const { return list; }

 private:
  std::vector<SVcrRecord> list;
  float lastStep = 0.0f;
};

// At the level's start, after the hero has his player: starts the capture and the play the
// environment asks for, at the run's first level only. A play name that is not a plain file name
// is refused with a warning.
void startLevelReplay();
// After CGame::playerControls: hero 0's controls of the frame into the capture.
void captureHeroControls();
// At the level's end: the capture is closed and written.
void endLevelReplay();
// Whether the text can name a recording in "data": letters, digits, '_', '-' and '.', at most
// 63 characters, and no ".." (QUELMAR_VCR_PLAY goes into an action text).
bool isPlainRecordingName(const char* name);
