// Numbers from data, more formats: the soft-body values a character's list carries beyond those the
// first table tries, the motions of the hero's skeleton, sample tables and sound option files heard
// through the mixer, and guns lying in a level. Each row runs in the harness of datavalues_test.cpp
// (QUELMAR_VALUES_ONLY=<format> runs one format).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/characters/character.h"
#include "core/game/mission.h"
#include "core/weapons/gun.h"
#include "core/weapons/weapon.h"
#include "datavalues.h"
#include "engine/render/texture.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "tools/lib/blocktext.h"
#include "tools/lib/files.h"
#include "tools/lib/fxwriter.h"
#include "tools/lib/gunwriter.h"
#include "tools/lib/pickupwriter.h"
#include "tools/lib/samplelistwriter.h"
#include "tools/lib/skbwriter.h"
#include "tools/lib/smbcrate.h"
#include "tools/lib/smbwriter.h"
#include "tools/lib/softbodywriter.h"
#include "tools/lib/wavwriter.h"

// Sounds.
#include "engine/sound/sampletable.h"
#include "engine/sound/sfxslot.h"
#include "engine/sound/sndmain.h"
#include "wincore/snddevices.h"

namespace datavalues {

// A sample table's line that does not read is fatal to the whole table, so its rows try only the
// numbers text can hold.
const std::vector<float> kTextFloatEdges = {0.0f, -1.0f, 1e-10f, 3e38f, -3e38f};
const std::vector<float> kFarEdges = {-1.0f, 3e38f, -3e38f};

// --- Soft-body values: every entry of the hero's list holding the value ---

#define SOFTVALUE(field, set, values)                                                               \
  {"soft-body values list", "herovalues.sbv", field, values, EOutcome::kFinite, [](float v) {       \
     return loadSoftBody([](tools::SSoftBodyValuesList& l, float x) set, v);                        \
   }}

// --- Guns lying in a level, the hero walking over them ---

// The models and effects a gun of any kind loads at its set-up, plain, in the current folder.
void supplyGunFiles() {
  if (!tools::makeFolders("models") || !tools::makeFolders("data")) abort();
  for (int kind = 0; findGunKind(kind); kind++)
    for (const char* model : {findGunKind(kind)->gunModel, findGunKind(kind)->shellModel}) {
      if (!model) continue;
      const std::string base = std::string(model).substr(0, std::string(model).rfind('.'));
      if (!tools::writeSmb("models/" + base + ".smb", tools::makeCrateModel(kind == kGunSonic ? 20 : 1))) abort();
    }
  if (!tools::writeSmb("models/MAC10.smb", tools::makeCrateModel(1))) abort();
  installWhite({"master.tif"});
  tools::SFxLineSystem untextured;
  untextured.texture = "";
  for (const char* effect : {"flameThrower.fx", "flameTip.fx", "chargeup.fx", "blast.fx"})
    if (!tools::writeFile(std::string("data/") + effect, tools::buildFxLineFile(1, 1, 1, {untextured}, 3))) abort();
}

SLoaded loadGun(void (*set)(tools::SGunBlock&, float), float value) {
  supplyActorFiles();
  supplyGunFiles();
  tools::SGunBlock g;
  const tools::SPlaced at = pickupPlace();
  g.name = at.name;
  g.x = at.x, g.y = at.y, g.z = at.z;
  g.simTimer = 2;
  g.gunType = 1;
  set(g, value);
  SLoaded run = loadPickup("CGun", kGunLatestVersion, tools::buildGunBlock(g));
  CGun* gun = static_cast<CGun*>(gMission.findActor("v"));
  if (!gun) abort();
  const auto pickupFinite = run.finite;
  run.finite = [gun, pickupFinite] {
    float damage = 0, rate = 0, fullness = 0;
    gun->getStats(&damage, &rate, &fullness);
    return pickupFinite() && std::isfinite(damage) && std::isfinite(rate) && std::isfinite(fullness) &&
           finite(gun->box.position) && std::isfinite(gun->simTimer) && std::isfinite(gun->coolDown);
  };
  return run;
}

// --- Sounds: a looping tone of the sample table, with its option file, heard by a listener that
// circles it; the capture device mixes it a block a frame ---

SLoaded loadSound(void (*setEntry)(tools::SSampleListEntry&, float), std::string (*sfxText)(float), float value) {
  // Each rate loads again in the same process: the last rate's device closes first.
  if (isSoundDeviceOpen()) closeSoundDevice();
  freeSampleTable();
  setenv(kSoundCaptureVariable, "capture.wav", 1);
  resetSoundDeviceFamilies();
  registerSoundDevices();
  initSound();
  setMaxSwSoundLatency(0.5f);
  setSoundOutputMode(16, 2, 22050);
  if (!openSoundDevice()) abort();
  CPacedSoundDevice* capture = getCaptureSoundDevice();
  if (!capture) abort();
  capture->paced = false;
  if (!tools::makeFolders("sound")) abort();
  const tools::SWavFormat format{16, 1, 22050};
  const std::vector<float> tone = tools::makeTone(440.0f, 1.0f, 22050, 1);
  tools::SSampleListEntry entry = tools::describeWav("tone", format, tone.size());
  entry.loop = 1;
  if (setEntry) setEntry(entry, value);
  if (!tools::writeWav("sound/tone.wav", format, tone) ||
      !tools::writeFile("sound/samplelist.txt", tools::buildSampleList({entry})) ||
      (sfxText && !tools::writeFile("sound/tone.sfx", sfxText(value))))
    abort();
  loadSampleTable("samplelist.txt");
  if (!startSoundOutput()) abort();
  auto time = std::make_shared<float>(0.0f);
  auto voice = std::make_shared<uint32_t>(0);
  return {[capture, time, voice](float dt) {
            // Ten blocks a second of the step's time, whatever the frame rate.
            const int pulls = int((*time + dt) * 10) - int(*time * 10);
            *time += dt;
            setListenerPos(500 + 6 * std::cos(*time), 20, -300 + 6 * std::sin(*time));
            if (!isSfxActive(*voice)) *voice = playSfxAt("tone", 502, 20, -300);
            flushSfxChanges(true);
            for (int i = 0; i < pulls; i++) capture->pullBlock();
          },
          [] {
            for (const SfxSlot& v : gSfxSlots)
              if (v.isActive())
                for (float e : v.earVol)
                  if (!std::isfinite(e)) return false;
            return true;
          }};
}

#define TABLE(field, set, values)                                                                  \
  {"sample table", "samplelist.txt", field, values, EOutcome::kFinite, [](float v) {               \
     return loadSound([](tools::SSampleListEntry& e, float x) set, nullptr, v);                    \
   }}
#define SFXAFTER(before, key, values)                                                              \
  {"sound effect file", "tone.sfx", key, values, EOutcome::kFinite, [](float v) {                  \
     return loadSound(                                                                             \
         nullptr, [](float x) { return tools::buildSfxFile({before, key " = " + tools::blockNumber(x)}); }, v); \
   }}
// The option file's line alone (an empty line before it changes nothing).
#define SFX(key, values) SFXAFTER("", key, values)

// --- Motions: every motion of the hero's skeleton holding the value, the hero walking to and fro ---

SLoaded loadMotion(void (*set)(tools::SSkbMotion&, float), float value) {
  gHeroSkeletonChange = [set, value](tools::SSkbSkeleton& skeleton) {
    for (tools::SSkbMotion& m : skeleton.motions) set(m, value);
  };
  SLoaded run = loadHero([](tools::SCharacterBlock&, int32_t&, float) {}, value);
  gHeroSkeletonChange = nullptr;
  CCharacter* hero = static_cast<CCharacter*>(gMission.findActor("v"));
  if (!hero) abort();
  const auto heroFinite = run.finite;
  // The motion's own clock as well as what it moves.
  run.finite = [hero, heroFinite] {
    const CMotionController& m = hero->model;
    return heroFinite() && std::isfinite(m.currentFrame) && std::isfinite(m.previousFrame) &&
           std::isfinite(m.tweenFraction) && std::isfinite(m.tweenRate);
  };
  return run;
}

#define MOTION(field, set, values)                                                                 \
  {"motion", "hero.skl", field, values, EOutcome::kFinite, [](float v) {                           \
     return loadMotion([](tools::SSkbMotion& m, float x) set, v);                                  \
   }}

#define GUN(field, set, values)                                                                    \
  {"gun block", "values.mis", field, values, EOutcome::kFinite, [](float v) {                      \
     return loadGun([](tools::SGunBlock& g, float x) set, v);                                      \
   }}

const std::vector<SFieldRow>& moreValuesTable() {
  static const std::vector<SFieldRow> rows = {
      SOFTVALUE("baseMass", { for (auto& e : l.entries) e.baseMass = x; }, with(kFloatEdges, {1})),
      SOFTVALUE("tipMass", { for (auto& e : l.entries) e.tipMass = x; }, with(kFloatEdges, {1})),
      SOFTVALUE("radius", { for (auto& e : l.entries) e.radius = x; }, with(kFloatEdges, {0.2f})),
      SOFTVALUE("targetStrength", { for (auto& e : l.entries) e.targetStrength = x; }, with(kFloatEdges, {0.5f})),
      SOFTVALUE("drag", { for (auto& e : l.entries) e.drag = x; }, with(kFloatEdges, {0.5f})),
      SOFTVALUE("gravity", { for (auto& e : l.entries) e.gravity = x; }, kFloatEdges),
      SOFTVALUE("friction", { for (auto& e : l.entries) e.friction = x; }, kFloatEdges),
      // Factors the step only scales by: their far ends are the cases worth the time.
      SOFTVALUE("accelerationFollow", { for (auto& e : l.entries) e.accelerationFollow = x; }, kFarEdges),
      SOFTVALUE("targetVector", { for (auto& e : l.entries) e.targetVector.x = x; }, kFarEdges),
      SOFTVALUE("followRotation", { l.followRotation = x; }, with(kFarEdges, {1})),
      SOFTVALUE("listFactor", { l.listFlag = 1; l.listFactor = x; }, kFarEdges),
      GUN("gunType", { g.gunType = int(x); }, with(kIndexEdges, {7, 8})),
      GUN("isCustomGun", { g.isCustomGun = int(x); g.ammoCount = 3; g.fireRate = 2; }, with(kIndexEdges, {1})),
      GUN("ammoCount", { g.isCustomGun = 1; g.ammoCount = int(x); }, with(kCountEdges, {-999999})),
      GUN("fireRate", { g.isCustomGun = 1; g.fireRate = x; }, kFloatEdges),
      GUN("simTimer", { g.simTimer = x; }, kFloatEdges),
      GUN("weaponState", { g.weaponState = int(x); }, with(kIndexEdges, {3})),
      MOTION("rate", { m.rate = x; }, with(kFloatEdges, {15})),
      MOTION("frame count", { m.frameCount = int(x); }, with(kCountEdges, {2})),
      MOTION("end frame", { m.endFrame = int(x); }, with(kCountEdges, {2})),
      TABLE("refDist", { e.refDist = x; }, with(kTextFloatEdges, {20})),
      TABLE("minDist", { e.minDist = x; }, with(kTextFloatEdges, {5})),
      TABLE("maxDist", { e.maxDist = x; }, with(kTextFloatEdges, {3})),
      TABLE("rate", { e.rate = int(x); }, with(kCountEdges, {11025})),
      SFX("refDist", with(kFloatEdges, {8})),
      // A line that does not read stops the file alike for every key: the first row tries it.
      SFX("minDist", kTextFloatEdges),
      SFX("maxDist", with(kTextFloatEdges, {3})),
      SFXAFTER("refDist = 8", "maxVol", with(kTextFloatEdges, {2})),
  };
  return rows;
}

#undef MOTION
#undef TABLE
#undef SFX
#undef SFXAFTER
#undef SOFTVALUE
#undef GUN

const bool kMoreValuesListed = addTable(&moreValuesTable);

}  // namespace datavalues
