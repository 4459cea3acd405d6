// The game's sound in a whole headless run: the front end's music, the level's ambience loop and
// a stinger, heard by the capture device without clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "testutil.h"

namespace {

// The loudness of each second of a 16-bit capture.
std::vector<double> secondsRms(const std::string& wav) {
  std::vector<double> out;
  if (wav.size() < 44) return out;
  uint16_t channels;
  uint32_t rate;
  memcpy(&channels, &wav[22], 2);
  memcpy(&rate, &wav[24], 4);
  const size_t frame = size_t(channels) * 2, second = size_t(rate) * frame;
  for (size_t at = 44; at + second <= wav.size(); at += second) {
    double sum = 0;
    for (size_t i = at; i < at + second; i += 2) {
      int16_t v;
      memcpy(&v, &wav[i], 2);
      sum += double(v) * v;
    }
    out.push_back(std::sqrt(sum / double(second / 2)));
  }
  return out;
}

// The largest sample value of a 16-bit capture.
int peakOf(const std::string& wav) {
  int peak = 0;
  for (size_t i = 44; i + 2 <= wav.size(); i += 2) {
    int16_t v;
    memcpy(&v, &wav[i], 2);
    peak = std::max(peak, std::abs(int(v)));
  }
  return peak;
}

TEST(GameSoundRun, MusicAmbienceAndAStingerAreHeardThroughout) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  testutil::writeMenuKeys(dir.path());  // the menus into the level, which then plays 8 s
  auto r = testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1 QUELMAR_INPUT_SCRIPT=menu_keys.txt QUELMAR_SOUND_CAPTURE=capture.wav");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string& log = r.output;
  size_t front = log.find("SOUND: Starting continuous streaming sound 'temp_music_ambient1'");
  size_t level = log.find("CGame::gameLoop() {");
  size_t loop = log.find("SOUND: Starting continuous streaming sound 'music_AMB_L0");
  size_t stinger = log.find("SOUND: Starting initial fill 'stinger-0");
  size_t ended = log.find("Killing stinger-0");
  ASSERT_NE(front, std::string::npos) << log;
  EXPECT_LT(front, level);
  ASSERT_NE(loop, std::string::npos) << log;
  EXPECT_LT(level, loop);
  ASSERT_NE(stinger, std::string::npos) << log;
  EXPECT_LT(loop, stinger);
  EXPECT_NE(ended, std::string::npos);
  const std::string wav = testutil::readText(dir.path() + "/capture.wav");
  std::vector<double> rms = secondsRms(wav);
  ASSERT_GE(rms.size(), 8u);
  // The last second may hold the shutdown after the sound stopped (long on a loaded machine), and
  // one more the gap between the front end's music and the level's, while the level loads and
  // its music fills its first buffer (long on a loaded machine too).
  int quietSeconds = 0;
  for (size_t s = 0; s + 1 < rms.size(); s++)
    if (rms[s] <= 300.0) quietSeconds++;
  EXPECT_LE(quietSeconds, 1) << "of " << rms.size() - 1 << " seconds";
  // The demo's effects at the game's volumes, near the listener and all at once, stay below full
  // scale: the mixer saturates at 32767, and any sample there is a clipped one.
  EXPECT_LT(peakOf(wav), 32767);
}

}  // namespace
