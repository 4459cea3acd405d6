#include "tools/mkdemo/arenaflock.h"

#include <cstdio>
#include <string>

#include "tools/lib/blocktext.h"
#include "tools/lib/boxpropwriter.h"
#include "tools/lib/characterwriter.h"
#include "tools/lib/democreature.h"
#include "tools/lib/softbodywriter.h"
#include "tools/lib/wavwriter.h"
#include "tools/mkdemo/creatureprops.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/sounds.h"
#include "tools/mkdemo/sprayfx.h"

namespace arenaflock {

constexpr int kRate = 22050;
constexpr float kQuarterTurn = 1.5707964f;
constexpr const char* kBatCall = "bat-call.wav";

// The level holds at most ten skeletons, and the hero, the turrets and the first brood take seven:
// the swarm shares the parasite's skeleton and the bat the piranha's, each skeleton carrying both
// classes' bones and motions.
struct SClassModel {
  const char* className;
  const char* file;  // the model's base name as the pods hold it
  const char* texture;
};
struct SSharedSkeleton {
  const char* file;  // the skeleton's base name
  SClassModel models[2];
  int modelCount;
};
const SSharedSkeleton kSkeletons[] = {
    {"ENEMY_PARASITE", {{"CParasite", "ENEMY_PARASITE", "GUNMETAL.TIF"}, {"CSwarm", "enemy_swarm", "GUNMETAL.TIF"}}, 2},
    {"enemy_piranha", {{"CPiranha", "enemy_piranha", "CRATEPLANK.TIF"}, {"CTVBat", "bat", "CRATEPLANK.TIF"}}, 2},
    {"ENEMY_ROACH", {{"CRoach", "ENEMY_ROACH", "CRATELID.TIF"}, {}}, 1},
};

// One record for the classes of a shared skeleton: the first class's motions, the others' bones
// after its own, and the states each needs played on at their end.
tools::SDemoCreature sharedCreature(const SSharedSkeleton& s) {
  tools::SDemoCreature c = tools::demoCreatureOf(s.models[0].className);
  c.name = s.file;
  for (int i = 1; i < s.modelCount; i++) {
    const tools::SDemoCreature other = tools::demoCreatureOf(s.models[i].className);
    c.boneNames.insert(c.boneNames.end(), other.boneNames.begin(), other.boneNames.end());
    if (other.stateCount > c.stateCount) c.stateCount = other.stateCount;
  }
  const std::string first = s.models[0].className;
  // The swarm's stun plays on (its move and idle are asked for again every frame); the bat's
  // flight is the piranha's chomp, which the piranha never asks for.
  if (first == "CParasite") c.loopingStates = {4, 7};
  if (first == "CPiranha") c.loopingStates.push_back(3);
  return c;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The parasite's soft body over the root and its own two bones (the first of its skeleton): one
// values list a state, the first the default; limp when dead.
void addParasiteSoftBody() {
  struct SList {
    const char* file;
    const char* name;
    float targetStrength;
  };
  const SList kLists[] = {{"parasite.sbv", "default", 0.3f},      {"parasitedead.sbv", "dead", 0},
                          {"parasitehurt.sbv", "hurt", 0.3f},     {"parasiteharpoon.sbv", "harpoon", 0.15f},
                          {"parasitegrab.sbv", "grabbed", 0.15f}, {"parasitegetup.sbv", "getup", 0.5f}};
  const tools::SDemoCreature parasite = tools::demoCreatureOf("CParasite");
  std::vector<tools::SSoftBodySetLine> set;
  for (const SList& l : kLists) {
    set.push_back({l.file, l.name});
    const tools::SSoftBodyValuesList values =
        tools::creatureSoftBodyValues(int(parasite.boneNames.size()), parasite.size, l.targetStrength);
    addDemoPodFile("W32MODEL.POD", std::string("models\\") + l.file, bytesOf(tools::softBodyValuesText(values)));
  }
  addDemoPodFile("W32MODEL.POD", "models\\parasite.sbs", bytesOf(tools::softBodySetText(set)));
}

void addModels() {
  for (const SSharedSkeleton& s : kSkeletons) {
    const tools::SDemoCreature shared = sharedCreature(s);
    std::vector<uint8_t> bytes;
    std::string error;
    if (tools::buildSkb(tools::makeCreatureSkeleton(shared), &bytes, &error))
      addDemoPodFile("COMMON.POD", std::string("data\\") + s.file + ".SKB", bytes);
    for (int i = 0; i < s.modelCount; i++) {
      const SClassModel& m = s.models[i];
      tools::SDemoCreature c = shared;
      c.size = tools::demoCreatureOf(m.className).size;
      if (tools::buildBfm(tools::makeCreatureModel(c, (std::string(s.file) + ".skl").c_str(), m.texture), &bytes,
                          &error))
        addDemoPodFile("W32MODEL.POD", std::string("models\\") + m.file + ".BFM", bytes);
    }
    if (!error.empty()) fprintf(stderr, "mkdemo: %s: %s\n", s.file, error.c_str());
    if (std::string(s.models[0].className) == "CParasite") addParasiteSoftBody();
  }
  addDemoModel("parasite_bullet.SMB", tools::makeBoxModel(0.15f, 0.15f, 0.6f, "WHITE.TIF"));
  addDemoModel("roachcrate.SMB", tools::makeBoxModel(1.2f, 1.0f, 1.2f, "CRATEPLANK.TIF"));
  SSprayShape trail;
  trail.direction = "0 0 -1";
  trail.emitAngles = "10 10 0";
  trail.startSize = "0.25";
  trail.endSize = "0.05";
  addDemoEffectFile("roachshot.fx", sprayFx("roachshot", "SPARK.TIF", "200 255 120", 40, 2, 0.25f, trail));
}

// The block with its orientation's heading.
std::string turned(std::string block, float heading) {
  const std::string from = tools::blockLine("0,0,0", "orient");
  const size_t at = block.find(from);
  if (at != std::string::npos)
    block.replace(at, from.size(), tools::blockLine("0,0," + tools::blockNumber(heading), "orient"));
  return block;
}

struct SPlaced {
  const char* className;
  const char* name;
  const char* model;
  float x, y, z, heading;
};

}  // namespace arenaflock

void addArenaFlockActors(tools::SMissionFile& mission) {
  using namespace arenaflock;
  addModels();
  mission.classes.insert(mission.classes.end(),
                         {{"CParasite", 1}, {"CPiranha", 1}, {"CRoach", 1}, {"CSwarm", 2}, {"CTVBat", 1}});
  const float west = -kQuarterTurn;  // facing the doorway
  const SPlaced creatures[] = {
      // Over the floor. The first hovers right under the grenade chute, so the first grenade dropped
      // meets it before it can fly off after its needle: a parasite dies in every fight, not only
      // when a blast happens to come early. The second, farther in, is left to the fight's luck.
      {"CParasite", "parasite01", "ENEMY_PARASITE.dfm", kArenaGrenadeX, kArenaGrenadeY - 3.5f, kArenaGrenadeZ, west},
      {"CParasite", "parasite02", "ENEMY_PARASITE.dfm", 73, 4.5f, 7, west},
      // By the doorway, north of it.
      {"CPiranha", "piranha01", "enemy_piranha.dfm", 61.5f, 0, 13.5f, west},
      {"CPiranha", "piranha02", "enemy_piranha.dfm", 62.5f, 0, 16, west},
      {"CPiranha", "piranha03", "enemy_piranha.dfm", 61.5f, 0, 18, west},
      // At the far end, among its crates.
      {"CRoach", "roach01", "ENEMY_ROACH.dfm", 77, 0, 5, west},
      {"CSwarm", "swarm01", "enemy_swarm.dfm", 68, 1, 2, west},
      {"CSwarm", "swarm02", "enemy_swarm.dfm", 71.5f, 1, 17.5f, west},
  };
  for (const SPlaced& p : creatures) {
    tools::SCharacterBlock b;
    b.className = p.className;
    b.name = p.name;
    b.x = p.x, b.y = p.y, b.z = p.z;
    b.spawnType = 0;  // not to be reused by a spawn
    std::string block = tools::buildCreatureBlock(b, p.model);
    if (std::string(p.className) == "CSwarm") {
      // The second layout ends with the motion state: standing, at its first frame.
      const std::string closing = "} CSwarm";
      block.insert(block.rfind(closing), "\t{ // motion state\n\t\t0,0 // current motion number, curFrameNumber\n\t}\n");
    }
    mission.actors.push_back({p.className, p.name, turned(inArenaGroup(block), p.heading)});
  }
  // The roach's crates: within its reach, at its height, off the hero's line of fire.
  const float crates[][2] = {{79, 1.2f}, {78.5f, 9.5f}, {72, 10.5f}};
  int n = 0;
  for (const auto& at : crates) {
    tools::SItemBlock crate;
    crate.name = "roachCrate0" + std::to_string(++n);
    crate.x = at[0], crate.z = at[1];
    crate.modelName = "roachcrate";
    mission.actors.push_back({"CItem", crate.name, tools::buildItemBlock(crate)});
  }
  // Bats over the arena, each on its leash around where it starts, calling now and then.
  const float bats[][3] = {{66, 7, 10}, {70, 7.5f, 14}, {74, 6.5f, 6}};
  n = 0;
  for (const auto& at : bats) {
    tools::SBatBlock bat;
    bat.name = "bat0" + std::to_string(++n);
    bat.x = bat.homeX = at[0], bat.y = bat.homeY = at[1], bat.z = bat.homeZ = at[2];
    bat.call = kBatCall;
    bat.callMin = 3, bat.callMax = 6;
    mission.actors.push_back({"CTVBat", bat.name, inArenaGroup(tools::buildBatBlock(bat))});
  }
}

void addArenaFlockSounds(std::vector<tools::SSampleListEntry>* list) {
  using namespace arenaflock;
  const tools::SWavFormat format{16, 1, kRate};
  uint32_t seed = 760;
  float pitch = 260;
  std::vector<std::pair<std::string, std::vector<float>>> takes;
  for (const char* base : {"ene_parasite", "ene_piranha", "ene_roach", "ene_swarm"}) {
    const std::string b = base;
    takes.push_back({b + "-ambient-a-01", tools::makeTone(pitch, 0.5f, kRate, 1, 0.08f)});
    takes.push_back({b + "-hurt-a-01", tools::makeNoise(0.25f, kRate, 1, seed++, 0.15f, 0.1f)});
    takes.push_back({b + "-die-a-01", tools::makeNoise(0.6f, kRate, 1, seed++, 0.15f, 0.4f)});
    // Their attack cries come through the sound set by pattern: one take is enough.
    takes.push_back({b + "-attacksuccess-a-01", tools::makeTone(pitch * 2, 0.2f, kRate, 1, 0.1f)});
    pitch += 40;
  }
  takes.push_back({"ene_parasite-needle-attack-01", tools::makeTone(880, 0.4f, kRate, 1, 0.08f)});
  takes.push_back({"ene_parasite-needle-attack-02", tools::makeTone(940, 0.4f, kRate, 1, 0.08f)});
  takes.push_back({"ene_piranha-bite-attack", tools::makeNoise(0.2f, kRate, 1, seed++, 0.2f, 0.05f)});
  takes.push_back({"ene_roach-fireattack", tools::makeNoise(1.0f, kRate, 1, seed++, 0.15f, 0.3f)});
  takes.push_back({"bat-call", tools::makeChord({1200.0f, 1500.0f}, 0.2f, kRate, 1, 0.06f)});
  for (const auto& [name, raw] : takes) {
    const std::vector<float> values = atEffectLevel(raw);
    addDemoPodFile("W32SOUND.POD", "sound\\" + name + ".wav", tools::buildWav(format, values));
    list->push_back(tools::describeWav(name, format, values.size()));
  }
}
