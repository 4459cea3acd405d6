#include "tools/mkdemo/models.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/lib/demohero.h"
#include "tools/mkdemo/arenaset.h"
#include "tools/lib/demoset.h"
#include "tools/lib/lipwriter.h"
#include "tools/lib/smbcrate.h"
#include "tools/lib/softbodywriter.h"
#include "tools/mkdemo/pods.h"

namespace {

// The hero's soft-body values, one list per soft-body state.
void addDemoHeroSoftBody() {
  auto text = [](const std::string& t) { return std::vector<uint8_t>(t.begin(), t.end()); };
  std::vector<tools::SSoftBodySetLine> set;
  for (const tools::SHeroSoftBodyList& l : tools::kHeroSoftBodyLists) {
    set.push_back({l.file, l.name});
    addDemoPodFile("W32MODEL.POD", std::string("models\\") + l.file,
                   text(tools::softBodyValuesText(tools::heroSoftBodyValues(l.targetStrength))));
  }
  addDemoPodFile("W32MODEL.POD", "models\\HERO.sbs", text(tools::softBodySetText(set)));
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

namespace {

// The world's glow adds back four times whatever of the frame lies above 70% of full brightness,
// so the mission's rooms are lit lower: their untextured floors and plaster wash the view, and
// the HUD's cards added over it, out toward white. Lights at 60% of their colour, thinner fog
// banks and the rooms' light textures at 60% keep the rooms' look with less of it above the
// threshold.
void dimForTheGlow(tools::SBstSet* set) {
  for (tools::SBstLight& light : set->lights) {
    int32_t dimmed = 0;
    for (int shift : {0, 8, 16}) dimmed |= ((light.colour >> shift & 0xFF) * 6 / 10) << shift;
    light.colour = dimmed;
  }
  set->volumetricFogAlpha = 40;
  const std::pair<const char*, const char*> dimmed[] = {
      {"HALLLIGHT.TIF", "DIMHALL.TIF"}, {"STORELIGHT.TIF", "DIMSTORE.TIF"}, {"YARDLIGHT.TIF", "DIMYARD.TIF"}};
  for (tools::SBstRoom& room : set->rooms)
    for (const auto& [bright, dim] : dimmed)
      if (room.texture == bright) room.texture = dim;
}

// The shared set lays its "grass" over the yard's floor: the same quad in the same place. The room
// pass draws the pair as one, but a light's splash is added to every surface it reaches, so the
// yard's floor took each light twice and a blast's light saturated it and the HUD's cards added
// over it. The mission's yard keeps one floor.
void dropTheYardsSecondFloor(tools::SBstSet* set) {
  for (tools::SBstRoom& room : set->rooms)
    std::erase_if(room.renderParts, [](const tools::SBstRenderPart& part) { return part.name == "grass"; });
}

}  // namespace

bool addDemoModels() {
  if (!addDemoModel("CRATE.SMB", tools::makeCrateModel(11, "CRATEPLANK.TIF", "CRATELID.TIF"))) return false;
  std::vector<uint8_t> bytes;
  std::string error;
  tools::SBstSet set = tools::makeDemoSet();
  set.litterCount = 80;  // paper blowing about the hall
  addDemoArena(&set);
  dimForTheGlow(&set);
  dropTheYardsSecondFloor(&set);
  if (!tools::buildBst(set, &bytes, &error)) {
    fprintf(stderr, "mkdemo: DEMO.BST: %s\n", error.c_str());
    return false;
  }
  addDemoPodFile("W32SET.POD", "models\\DEMO.BST", bytes);
  return addDemoModel("DEMOSKY.SMB", tools::makeDemoSkyModel()) && addDemoHero();
}

bool addDemoCreatureModel(const tools::SDemoCreature& creature, const tools::SSkbSkeleton& skeleton, const char* texture) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tools::buildSkb(skeleton, &bytes, &error)) {
    fprintf(stderr, "mkdemo: %s: %s\n", creature.name.c_str(), error.c_str());
    return false;
  }
  addDemoPodFile("COMMON.POD", "data\\" + creature.name + ".SKB", bytes);
  if (!tools::buildBfm(tools::makeCreatureModel(creature, (creature.name + ".skl").c_str(), texture), &bytes, &error)) {
    fprintf(stderr, "mkdemo: %s: %s\n", creature.name.c_str(), error.c_str());
    return false;
  }
  addDemoPodFile("W32MODEL.POD", "models\\" + creature.name + ".BFM", bytes);
  return true;
}
