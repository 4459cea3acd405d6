/*
 * Captures the hero's controls in the run's first level as a recording, and can start a recording
 * by name in that level. The level start opens the capture, each frame adds a record and the level
 * end writes the file; a non-empty gRun.path marks a capture as running. The bytes follow the
 * layout that CVcr::load reads.
 */
#include "core/game/vcrreplay.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/game/game.h"
#include "core/game/playercontrols.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "engine/base/fatal.h"

namespace vcrreplay {

// One less than kVcrNameSize, so a cache entry holds the whole name and its terminator.
constexpr size_t kMaxNameLength = 63;

// The run's capture, written by the level start, each frame and the level end on the game
// thread only.
struct SCaptureRun {
  CVcrCapture capture;
  std::string path;       // empty while no capture runs
  int levelsStarted = 0;  // levels started in this run
};
SCaptureRun gRun;

void putWord(std::vector<uint8_t>& out, const void* word) {
  const size_t at = out.size();
  out.resize(at + 4);
  memcpy(out.data() + at, word, 4);
}

}  // namespace vcrreplay

void CVcrCapture::begin(float firstStep) {
  list.clear();
  list.push_back(SVcrRecord{firstStep, 0, 0, 0, 0, 0});
  lastStep = firstStep;
}

void CVcrCapture::addFrame(float step, float forward, float turn, float look, float strafe, uint32_t buttons) {
  if (list.empty()) begin(step);
  // playStep adds dt before it compares, and a time equal to the duration moves on. A record
  // therefore lasts as long as the step after it: with steps 0.02 then 0.03, the record of the
  // first lasts 0.03, and a replay at the same steps uses one record a frame.
  list.back().duration = step;
  list.push_back(SVcrRecord{step, forward, turn, look, strafe, buttons});
  lastStep = step;
}

void CVcrCapture::end() {
  if (list.empty()) return;
  list.back().duration = lastStep;
  // playStep does not apply the last record, so a neutral one closes the list and the last
  // captured frame is still played.
  list.push_back(SVcrRecord{lastStep, 0, 0, 0, 0, 0});
}

std::vector<uint8_t> CVcrCapture::bytes() const {
  std::vector<uint8_t> out;
  const int32_t version = kVcrVersion, count = int32_t(list.size());
  vcrreplay::putWord(out, &version);
  vcrreplay::putWord(out, &count);
  for (const SVcrRecord& r : list) {
    vcrreplay::putWord(out, &r.duration);
    vcrreplay::putWord(out, &r.forward);
    vcrreplay::putWord(out, &r.turn);
    vcrreplay::putWord(out, &r.look);
    vcrreplay::putWord(out, &r.strafe);
    vcrreplay::putWord(out, &r.buttons);
  }
  return out;
}

// The name is pasted into an action string, where a comma or bracket could change the meaning;
// path separators and .. are refused too.
bool isPlainRecordingName(const char* name) {
  const size_t n = strlen(name);
  if (n == 0 || n > vcrreplay::kMaxNameLength || strstr(name, "..")) return false;
  for (size_t i = 0; i < n; i++)
    if (!isalnum(uint8_t(name[i])) && !strchr("_-.", name[i])) return false;
  return true;
}

void startLevelReplay() {
  using namespace vcrreplay;
  gRun.path.clear();
  // Both switches name one level's input: the run's first level's. Later levels play by their
  // own scripts and keys.
  if (gRun.levelsStarted++ > 0) return;
  const char* capture = getenv(kVcrCaptureVariable);
  if (capture && *capture) {
    gRun.path = capture;
    gRun.capture.begin(gGame.dt);
  }
  const char* play = getenv(kVcrPlayVariable);
  if (!play || !*play) return;
  if (!isPlainRecordingName(play)) {
    debugPrintf("VCR: **WARNING** %s names no recording in data: '%s'\n", kVcrPlayVariable, play);
    return;
  }
  const std::string action = std::string("vcrPlay($, ") + play + ")";
  gEventList.execute(action.c_str());
}

void captureHeroControls() {
  using namespace vcrreplay;
  if (gRun.path.empty()) return;
  const CCharacter* hero = heroCharacter(0);
  if (!hero) {
    // A frame without a hero still takes time, so a neutral record keeps later ones in step.
    gRun.capture.addFrame(gGame.dt, 0, 0, 0, 0, 0);
    return;
  }
  const SCharacterControls& c = hero->controls;
  gRun.capture.addFrame(gGame.dt, c.forward, c.turn, c.look, c.strafe, playerActionsDown());
}

void endLevelReplay() {
  using namespace vcrreplay;
  if (gRun.path.empty()) return;
  gRun.capture.end();
  const std::vector<uint8_t> bytes = gRun.capture.bytes();
  bool written = false;
  if (FILE* file = fopen(gRun.path.c_str(), "wb")) {
    written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered data may fail to reach the disk until fclose, so its result counts too. It stands
    // first in the test so the file is closed even after a short write.
    written = fclose(file) == 0 && written;
  }
  if (written)
    debugPrintf("VCR: captured %d records into %s\n", int(gRun.capture.records().size()), gRun.path.c_str());
  else
    debugPrintf("VCR: **WARNING** capture not written to %s\n", gRun.path.c_str());
  gRun.path.clear();
}
