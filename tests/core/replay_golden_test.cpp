// The demo's play-through held to its goldens: the event log of the input script's run (menus,
// the level's start and end, saves and loads, every frame's events) against
// tests/data/replay/events.txt, and the screenshots the script takes at its fixed points against
// tests/data/replay/frames.txt and tests/data/replay/backend/. The script's run is the shipped
// game's play of the campaign (campaign.h). The software path is held by exact checksum, in a run of
// its own with the HUD off and the map left out of the script (both need render textures, which
// the software path refuses); its level must play as the script's own run does. The back end's
// shots of the script's run (HUD and map included) are held, shrunk to blocks of 16 x 16 pixels,
// within the golden tolerance of stored pictures on any driver, and by exact checksum on the
// driver the checksums were taken with. After an intended change, QUELMAR_GOLDEN_UPDATE=1 on
// these tests rewrites every golden and prints the new checksums.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "campaign.h"
#include "platform/gpu/glcontext.h"
#include "replayrun.h"
#include "testutil.h"
#include "tests/directx/backendgolden.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "tools/lib/files.h"

namespace replaygolden {

const std::string kGoldenFolder = std::string(QUELMAR_TEST_DATA) + "/replay";
const std::string kEventsGolden = kGoldenFolder + "/events.txt";
const std::string kFramesGolden = kGoldenFolder + "/frames.txt";
const char* const kUpdateHint = "after an intended change, run this test with QUELMAR_GOLDEN_UPDATE=1";

// The key script with its map parts left out: each from the key that opens the map (M, 50) to
// the line that waits for the map to close again, in place of which it waits a frame: the world
// steps in the frame the map opens in, not in the one it closes in, so the keys after it come in
// the same frames of play as in the whole script. Empty when it has none.
std::string mapLeftOut(std::string script) {
  bool found = false;
  for (size_t from; (from = script.find("\nhold 50\n")) != std::string::npos;) {
    const size_t open = script.find("\nmenu 50\n", from);
    const size_t closed = open == std::string::npos ? open : script.find("\nmenu 0\n", open);
    if (closed == std::string::npos) return "";
    script.replace(from + 1, closed + 7 - from, "wait 1\n");
    found = true;
  }
  return found ? script : "";
}

struct SShot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};

// A screenshot as the game writes it: uncompressed true colour, 24 or 32 bits, top row first.
bool readShot(const std::string& path, SShot* shot) {
  const std::string bytes = testutil::readText(path);
  if (bytes.size() < 18) return false;
  auto byte = [&bytes](size_t i) { return uint32_t(uint8_t(bytes[i])); };
  const int depth = int(byte(16)) / 8;
  shot->width = int(byte(12) | byte(13) << 8);
  shot->height = int(byte(14) | byte(15) << 8);
  const size_t start = 18 + byte(0);
  if (byte(2) != 2 || (depth != 3 && depth != 4) || !(byte(17) & 0x20) ||
      bytes.size() < start + size_t(shot->width) * size_t(shot->height) * size_t(depth))
    return false;
  shot->pixels.resize(size_t(shot->width) * size_t(shot->height));
  for (size_t i = 0; i < shot->pixels.size(); i++) {
    const size_t p = start + i * size_t(depth);
    shot->pixels[i] = byte(p) | byte(p + 1) << 8 | byte(p + 2) << 16;
  }
  return true;
}

// Every screenshot of a folder by name.
std::map<std::string, SShot> readShots(const std::string& folder) {
  std::map<std::string, SShot> shots;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".tga") continue;
    SShot shot;
    EXPECT_TRUE(readShot(entry.path().string(), &shot)) << entry.path() << " is no screenshot";
    shots[entry.path().stem().string()] = std::move(shot);
  }
  return shots;
}

// The frames file: the driver of the back end's checksums and one checksum a line per path and
// shot ("software title 0x...").
struct SFrameGoldens {
  std::string renderer;
  std::map<std::string, uint64_t> checksums;  // "<path> <shot>"
};

SFrameGoldens readFrameGoldens() {
  SFrameGoldens goldens;
  std::istringstream in(testutil::readText(kFramesGolden));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("renderer ", 0) == 0) {
      goldens.renderer = line.substr(9);
      continue;
    }
    char path[32], shot[64];
    unsigned long long checksum = 0;
    if (sscanf(line.c_str(), "%31s %63s 0x%llx", path, shot, &checksum) == 3)
      goldens.checksums[std::string(path) + " " + shot] = checksum;
  }
  return goldens;
}

std::string hex(uint64_t value) {
  char text[24];
  snprintf(text, sizeof text, "0x%016" PRIx64, value);
  return text;
}

// Where a frame that missed its golden is written to be looked at.
std::string keepFrame(const std::string& name, const SShot& shot) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quelmar_golden";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / ("replay_" + name + ".tga")).string();
  golden::writeTga(path, shot.width, shot.height, shot.pixels);
  return path;
}

// The first line where two texts part, for a message that says what changed.
std::string firstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected), b(actual);
  std::string x, y;
  for (int line = 1;; line++) {
    const bool moreA = bool(std::getline(a, x)), moreB = bool(std::getline(b, y));
    if (!moreA && !moreB) return "";
    if (!moreA) x = "(end of the golden)";
    if (!moreB) y = "(end of the run's log)";
    if (x != y || !moreA || !moreB)
      return "line " + std::to_string(line) + ": golden \"" + x + "\", the run's \"" + y + "\"";
  }
}

// A shot shrunk to the mean of each block of kBlock x kBlock pixels: what the back end's pictures
// are kept as, small enough to store and steady across drivers' rounding.
constexpr int kBlock = 16;
SShot shrunk(const SShot& shot) {
  SShot small;
  small.width = shot.width / kBlock;
  small.height = shot.height / kBlock;
  small.pixels.resize(size_t(small.width) * size_t(small.height));
  for (int by = 0; by < small.height; by++)
    for (int bx = 0; bx < small.width; bx++) {
      uint32_t sum[3] = {};
      for (int y = 0; y < kBlock; y++)
        for (int x = 0; x < kBlock; x++) {
          const uint32_t p = shot.pixels[size_t(by * kBlock + y) * size_t(shot.width) + size_t(bx * kBlock + x)];
          for (int c = 0; c < 3; c++) sum[c] += (p >> (8 * c)) & 255;
        }
      uint32_t mean = 0;
      for (int c = 0; c < 3; c++) mean |= (sum[c] / (kBlock * kBlock)) << (8 * c);
      small.pixels[size_t(by) * size_t(small.width) + size_t(bx)] = mean;
    }
  return small;
}

// What the software path's run must write as the back end's: the whole event log, every frame's
// events (the models' motion signals too), the menus, the saves and loads with their files, but
// for the frame numbers outside a level, which count presented frames: the software path shows no
// full-screen pictures (the loading screen's, the level's closing one).
std::string playedLines(const std::string& log) {
  std::istringstream in(log);
  std::string kept;
  bool inLevel = false;
  for (std::string line; std::getline(in, line);) {
    const size_t space = line.find(' ');
    if (line.find(" level start ") != std::string::npos) inLevel = true;
    kept += (inLevel || space == std::string::npos ? line : line.substr(space)) + "\n";
    if (line.find(" level end ") != std::string::npos) inLevel = false;
  }
  return kept;
}

// Rewrites the frames file's lines of one path (and, for the back end's, the driver it drew
// with), keeping the other path's.
void rewriteFrameGoldens(const std::string& path, const std::string& lines, const std::string& renderer) {
  std::string kept;
  std::istringstream in(testutil::readText(kFramesGolden));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#' || line.rfind(path + " ", 0) == 0) continue;
    if (line.rfind("renderer ", 0) == 0 && !renderer.empty()) continue;
    kept += line + "\n";
  }
  if (!renderer.empty()) kept = "renderer " + renderer + "\n" + kept;
  const std::string rewritten =
      "# The demo replay's screenshots: FNV-1a checksums of their pixels, the software path's (HUD off,\n"
      "# no map) and the back end's (the input script's run) with the driver it drew them with.\n"
      "# Written by QUELMAR_GOLDEN_UPDATE=1 test_core --gtest_filter=ReplayGolden.*\n" +
      kept + lines;
  ASSERT_TRUE(tools::writeFile(kFramesGolden, rewritten));
  printf("golden replay frames of the %s path rewritten: %s\n", path.c_str(), kFramesGolden.c_str());
}

// Holds each shot of a path to its checksum golden ("software" or "backend"; `checked` false
// leaves the checksums unchecked) and every golden of the path to a shot; updating, rewrites the
// path's checksums instead.
void holdChecksums(const std::string& path, const std::map<std::string, SShot>& shots, bool checked,
                   const std::string& renderer = "") {
  std::string lines;
  const SFrameGoldens goldens = readFrameGoldens();
  for (const auto& [name, shot] : shots) {
    const uint64_t actual = golden::checksum(shot.pixels);
    lines += path + " " + name + " " + hex(actual) + "\n";
    if (golden::updating()) {
      printf("golden replay %s %s %s\n", path.c_str(), name.c_str(), hex(actual).c_str());
      continue;
    }
    if (!checked) continue;
    const auto expected = goldens.checksums.find(path + " " + name);
    if (expected == goldens.checksums.end())
      ADD_FAILURE() << path << " shot '" << name << "' has no golden in " << kFramesGolden << " (" << kUpdateHint << ")";
    else if (actual != expected->second)
      ADD_FAILURE() << path << " shot '" << name << "': checksum " << hex(actual) << ", golden "
                    << hex(expected->second) << "; the frame is in " << keepFrame(path + "_" + name, shot) << " ("
                    << kUpdateHint << ")";
  }
  if (golden::updating()) {
    rewriteFrameGoldens(path, lines, renderer);
    return;
  }
  // A golden whose shot the script no longer takes is stale.
  for (const auto& [key, checksum] : goldens.checksums) {
    if (key.rfind(path + " ", 0) != 0) continue;
    EXPECT_TRUE(shots.count(key.substr(path.size() + 1)))
        << "the golden '" << key << "' has no shot in this run (" << kUpdateHint << ")";
  }
}

class ReplayGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::gpu::openGLAvailable()) GTEST_SKIP() << "no OpenGL context on this machine";
    ASSERT_EQ(played.exitCode, 0) << "the campaign's play failed (CampaignPlay.PlaysTheDemoCampaign)\n" << played.output;
    whole = played.events;
  }
  const campaign::SPlayedCampaign& played = campaign::playedCampaign();
  std::string whole;  // the input script's run
};

TEST_F(ReplayGolden, EventLogAndScreenshotsHoldToTheirGoldens) {
  const bool updating = golden::updating();
  // The event log of the input script's run.
  if (updating) {
    std::error_code ec;
    std::filesystem::remove_all(kGoldenFolder + "/backend", ec);  // pictures of shots no longer taken go
    ASSERT_TRUE(tools::makeFolders(kGoldenFolder + "/backend"));
    ASSERT_TRUE(tools::writeFile(kEventsGolden, whole));
    printf("golden replay event log rewritten: %s\n", kEventsGolden.c_str());
  } else {
    const std::string golden = testutil::readText(kEventsGolden);
    EXPECT_TRUE(golden == whole) << "the event log differs from " << kEventsGolden << " at "
                               << firstDifference(golden, whole) << " (" << kUpdateHint << ")";
  }

  // The back end's screenshots.
  const std::map<std::string, SShot> backEndShots = readShots(played / "sshot");
  EXPECT_GE(backEndShots.size(), 6u);
  const std::string renderer = plat::gpu::openGLRenderer();
  holdChecksums("backend", backEndShots, renderer == readFrameGoldens().renderer, renderer);
  for (const auto& [name, shot] : backEndShots) {
    const SShot small = shrunk(shot);
    const std::string picture = kGoldenFolder + "/backend/" + name + ".tga";
    if (updating) {
      ASSERT_TRUE(golden::writeTga(picture, small.width, small.height, small.pixels));
      continue;
    }
    SShot stored;
    if (!readShot(picture, &stored)) {
      ADD_FAILURE() << "the back end's shot '" << name << "' has no picture " << picture << " (" << kUpdateHint << ")";
      continue;
    }
    ASSERT_EQ(stored.pixels.size(), small.pixels.size()) << picture;
    const golden::STolerance difference = golden::frameDifference(stored.pixels, small.pixels);
    EXPECT_TRUE(difference.farFraction <= golden::kFiltered.farFraction && difference.mean <= golden::kFiltered.mean)
        << "the back end's shot '" << name << "' lies " << 100.0 * difference.farFraction << "% of its blocks beyond "
        << golden::kNearLevels << " levels from " << picture << ", mean difference " << difference.mean
        << "; the frame is in " << keepFrame("backend_" + name, shot) << " (" << kUpdateHint << ")";
  }
}

// The software path needs a run of its own: it draws the frames whose checksums it is held to.
// It cannot open the level map (the map draws into textures, which the software path refuses), and
// the map silences the game's voices when it opens, which moves when creatures speak next: so its
// run, with the map left out of the script, is held to the back end's run of that same script,
// played beside it. Updating the goldens plays them in any build.
TEST_F(ReplayGolden, TheSoftwarePathPlaysAsTheBackEndDoesAndHoldsItsShots) {
  if (campaign::kSanitizedBuild && !golden::updating()) GTEST_SKIP() << campaign::kOwnRunSkipped;
  testutil::TempFolder dir, backEndDir;
  for (const testutil::TempFolder* folder : {&dir, &backEndDir}) {
    testutil::installGame(folder->path());
    const std::string noMap = mapLeftOut(testutil::readText(*folder / "demo_input.txt"));
    ASSERT_FALSE(noMap.empty()) << "the demo's input script has no map part (hold 50 .. menu 50 .. menu 0)";
    ASSERT_TRUE(tools::writeFile(*folder / "no_map.txt", noMap));
  }
  // From folders without saves, as the campaign's play began.
  auto backEndRun = std::async(std::launch::async, [&] {
    return replayrun::playHeadless(backEndDir.path(), "QUELMAR_INPUT_SCRIPT=no_map.txt QUELMAR_EVENT_LOG=backend.txt");
  });
  auto software = replayrun::playHeadless(dir.path(), "QUELMAR_SOFTWARE_DRAWING=1 QUELMAR_HUD_OFF=1 "
                                                      "QUELMAR_INPUT_SCRIPT=no_map.txt QUELMAR_EVENT_LOG=software.txt");
  const testutil::RunResult backEnd = backEndRun.get();
  ASSERT_EQ(software.exitCode, 0) << software.output;
  ASSERT_EQ(backEnd.exitCode, 0) << backEnd.output;

  // Drawn in software without the HUD, the game plays alike, event for event.
  const std::string softwareLog = playedLines(testutil::readText(dir / "software.txt"));
  const std::string backEndLog = playedLines(testutil::readText(backEndDir / "backend.txt"));
  EXPECT_TRUE(softwareLog == backEndLog) << "the software path's run played otherwise than the back end's, at "
                                         << firstDifference(backEndLog, softwareLog);

  // The screenshots.
  const std::map<std::string, SShot> softwareShots = readShots(dir / "sshot");
  EXPECT_GE(softwareShots.size(), 5u);
  EXPECT_EQ(readShots(played / "sshot").size(), softwareShots.size() + 1)
      << "the script's own run has the map's shot besides";
  holdChecksums("software", softwareShots, true);
}

}  // namespace replaygolden
