#include "tools/mkdemo/demorecording.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/mkdemo/inputscript.h"
#include "tools/mkdemo/pods.h"

namespace demorecording {

// The steps of a headless run: the first frame after the frame timer's reset lasts 1/30 s, every
// later one 1/30 s in whole units of 1/65536 s.
constexpr float kFirstStep = 1.0f / 30.0f;
constexpr float kStep = 2184.0f / 65536.0f;

constexpr int kMoveRightAction = 20;
constexpr int kMoveLeftAction = 21;

// The demo's keys and the actions the game binds them to by default.
struct SKeyAction {
  int key;
  int action;
};
constexpr SKeyAction kKeys[] = {{512, 0}, {513, 1}, {17, 4}, {31, 5}, {29, 6}, {42, 9}, {32, 20}, {30, 21}};

// Keys that work the menus (Esc, M for the map): the hero's run ends at the first of them, and
// what follows is left to the script.
constexpr int kMenuKeys[] = {1, 50};

bool isMenuKey(int key) {
  for (int k : kMenuKeys)
    if (k == key) return true;
  return false;
}

int actionOfKey(int key) {
  for (const SKeyAction& k : kKeys)
    if (k.key == key) return k.action;
  return -1;
}

// A key's state over the level's frames: a key sent down in a frame's message pump reads as down
// from the next frame; one sent up still reads as down in that next frame (a released key is
// cleared a pump later) and is up from the frame after.
struct SKeyChange {
  int frame;
  int action;
  bool down;
};

// The boss mission's recording: frames it lasts, past the mission's 36 s.
constexpr int kBossFrames = 1200;

// The cargo bay's route in the input script's words: Move Right (D) held for a dash, a pause
// at each pickup while its notice shows, then Weapon Attack (the left mouse button) held.
constexpr const char* kCargoRoute =
    "level\n"
    "hold 32\nwait 7\nrelease 32\nwait 35\n"
    "hold 32\nwait 7\nrelease 32\nwait 35\n"
    "hold 32\nwait 7\nrelease 32\nwait 35\n"
    "hold 32\nwait 7\nrelease 32\nwait 35\n"
    "hold 32\nwait 7\nrelease 32\nwait 35\n"
    "hold 512\nwait 300\nrelease 512\n";
// Frames it lasts, past the mission's end.
constexpr int kCargoFrames = 900;

}  // namespace demorecording

bool recordInputScript(const std::string& script, int frames, std::vector<tools::SVcrStep>* out, std::string* error) {
  using namespace demorecording;
  std::istringstream lines(script);
  std::string line;
  std::vector<SKeyChange> changes;
  bool inLevel = false;
  int pump = 1;  // the first pump that sees the level is the first frame's
  int lineNumber = 0;
  while (std::getline(lines, line)) {
    lineNumber++;
    std::istringstream words(line);
    std::string word, argument;
    if (!(words >> word) || word[0] == '#') continue;
    words >> argument;
    if (!inLevel) {
      inLevel = word == "level";
      continue;
    }
    auto fail = [&](const char* why) {
      *error = "line " + std::to_string(lineNumber) + ": " + why + ": " + line;
      return false;
    };
    const int number = atoi(argument.c_str());
    if (word == "wait") {
      pump += number;
      continue;
    }
    if (word == "hold" || word == "release" || (argument.empty() && word != "close")) {
      const int key = argument.empty() ? atoi(word.c_str()) : number;
      if (isMenuKey(key)) break;
      const int action = actionOfKey(key);
      if (action < 0) return fail("no action of the demo has this key");
      if (word != "release") changes.push_back({pump + 1, action, true});
      if (word != "hold") changes.push_back({pump + 2, action, false});
    } else if (word != "shot" && word != "close") {
      return fail("not input inside the level");
    }
    pump++;
  }
  if (!inLevel) {
    *error = "the script has no level line";
    return false;
  }
  out->clear();
  out->push_back({kFirstStep, 0, 0, 0, 0, 0});
  uint32_t down = 0;
  for (int frame = 1; frame <= frames; frame++) {
    for (const SKeyChange& c : changes)
      if (c.frame == frame) down = c.down ? down | (1u << c.action) : down & ~(1u << c.action);
    // The keyboard's forward axis: Move Right pushes it to 1 and Move Left to -1 within a frame.
    const float forward = float(int((down >> kMoveRightAction) & 1) - int((down >> kMoveLeftAction) & 1));
    out->push_back({kStep, forward, 0, 0, 0, down});
  }
  out->push_back({kStep, 0, 0, 0, 0, 0});
  return true;
}

bool addDemoRecording() {
  std::vector<tools::SVcrStep> steps;
  std::string error;
  if (!recordInputScript(demoInputScript(), kDemoRecordingFrames, &steps, &error)) {
    fprintf(stderr, "mkdemo: demo_run.vcr: %s\n", error.c_str());
    return false;
  }
  addDemoPodFile("COMMON.POD", "data\\demo_run.vcr", tools::buildVcr(steps));
  return true;
}

bool addBossRecording() {
  using namespace demorecording;
  // The lead-in, then the hero standing still while the bosses attack him.
  std::vector<tools::SVcrStep> steps{{kFirstStep, 0, 0, 0, 0, 0}};
  steps.insert(steps.end(), kBossFrames + 1, tools::SVcrStep{kStep, 0, 0, 0, 0, 0});
  addDemoPodFile("COMMON.POD", "data\\boss_run.vcr", tools::buildVcr(steps));
  return true;
}

bool addCargoRecording() {
  using namespace demorecording;
  std::vector<tools::SVcrStep> steps;
  std::string error;
  if (!recordInputScript(kCargoRoute, kCargoFrames, &steps, &error)) {
    fprintf(stderr, "mkdemo: cargo_run.vcr: %s\n", error.c_str());
    return false;
  }
  addDemoPodFile("COMMON.POD", "data\\cargo_run.vcr", tools::buildVcr(steps));
  return true;
}
