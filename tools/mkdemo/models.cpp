#include "tools/mkdemo/models.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/demohero.h"
#include "tools/lib/demoset.h"
#include "tools/lib/lipwriter.h"
#include "tools/lib/smbcrate.h"
#include "tools/lib/softbodywriter.h"
#include "tools/mkdemo/pods.h"

namespace {

// The hero's soft-body values (the first list is the default): limp when dead, holding its pose a little when hurt.
void addDemoHeroSoftBody() {
  auto text = [](const std::string& t) { return std::vector<uint8_t>(t.begin(), t.end()); };
  addDemoPodFile(
      "W32MODEL.POD", "models\\HERO.sbs",
      text(tools::softBodySetText({{"HERO.sbv", "default"}, {"HERODEAD.sbv", "dead"}, {"HEROHURT.sbv", "hurt"}})));
  addDemoPodFile("W32MODEL.POD", "models\\HERODEAD.sbv", text(tools::softBodyValuesText(tools::heroSoftBodyValues(0))));
  addDemoPodFile("W32MODEL.POD", "models\\HEROHURT.sbv",
                 text(tools::softBodyValuesText(tools::heroSoftBodyValues(0.3f))));
  addDemoPodFile("W32MODEL.POD", "models\\HERO.sbv", text(tools::softBodyValuesText(tools::heroSoftBodyValues(0.1f))));
}

// The skinned hero: its skeleton in "data", its model in "models", a spoken line's lip track.
bool addDemoHero() {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tools::buildSkb(tools::makeHeroSkeleton(), &bytes, &error)) {
    fprintf(stderr, "mkdemo: HERO.SKB: %s\n", error.c_str());
    return false;
  }
  addDemoPodFile("COMMON.POD", "data\\HERO.SKB", bytes);
  if (!tools::buildBfm(tools::makeHeroModel("HERO.skl", "CRATELID.TIF"), &bytes, &error)) {
    fprintf(stderr, "mkdemo: HERO.BFM: %s\n", error.c_str());
    return false;
  }
  addDemoPodFile("W32MODEL.POD", "models\\HERO.BFM", bytes);
  addDemoPodFile("W32SOUND.POD", "sound\\HERO_HELLO.lip", tools::buildLip(tools::makeHeroLipValues()));
  addDemoHeroSoftBody();
  return true;
}

}  // namespace

bool addDemoModel(const char* file, const tools::SSmbModel& model) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tools::buildSmb(model, &bytes, &error)) {
    fprintf(stderr, "mkdemo: %s: %s\n", file, error.c_str());
    return false;
  }
  addDemoPodFile("W32MODEL.POD", std::string("models\\") + file, bytes);
  return true;
}

bool addDemoModels() {
  if (!addDemoModel("CRATE.SMB", tools::makeCrateModel(11, "CRATEPLANK.TIF", "CRATELID.TIF"))) return false;
  std::vector<uint8_t> bytes;
  std::string error;
  tools::SBstSet set = tools::makeDemoSet();
  set.litterCount = 80;  // paper blowing about the hall
  if (!tools::buildBst(set, &bytes, &error)) {
    fprintf(stderr, "mkdemo: DEMO.BST: %s\n", error.c_str());
    return false;
  }
  addDemoPodFile("W32SET.POD", "models\\DEMO.BST", bytes);
  return addDemoModel("DEMOSKY.SMB", tools::makeDemoSkyModel()) && addDemoHero();
}
