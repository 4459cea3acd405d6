/*
 * Makes the crab queen's assets: her model first, then two acid sprays, and separately a set of
 * synthesized sounds. The sounds are collected in one table and written in a final loop, which
 * passes over names the sound pod already holds. That check makes the order of the boss sound
 * builders matter, since some sample names are shared between them.
 */
#include "tools/mkdemo/bosscrab.h"

#include <cstdio>
#include <string>
#include <utility>

#include "tools/lib/democrabqueen.h"
#include "tools/lib/democreature.h"
#include "tools/lib/wavwriter.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/sounds.h"
#include "tools/mkdemo/sprayfx.h"

namespace bosscrab {

constexpr int kRate = 22050;

}  // namespace bosscrab

bool addDemoCrabBoss() {
  using namespace bosscrab;
  const tools::SDemoCreature c = tools::demoCrabQueen();
  // Model and skeleton are built from the same creature description, so a change to it reaches
  // both. On failure neither spray is written.
  if (!addDemoCreatureModel(c, tools::makeCreatureSkeleton(c), "CRATEPLANK.TIF")) return false;
  SSprayShape spit;
  spit.direction = "0 0 1";
  spit.emitAngles = "10 10 0";
  spit.startSize = "0.6";
  spit.endSize = "1.0";
  addDemoEffectFile("SpitAcidQueen.fx", sprayFx("SpitAcidQueen", "SMOKE.TIF", "120 220 40", 50, 14, 0.6f, spit));
  // Only the sizes are set, so the splash keeps the default direction and angles of SSprayShape,
  // unlike the spit above.
  SSprayShape splash;
  splash.startSize = "0.8";
  splash.endSize = "1.6";
  addDemoEffectFile("SpitAcidQueen_splash.fx",
                    sprayFx("SpitAcidQueen_splash", "SMOKE.TIF", "150 230 60", 40, 4, 0.8f, splash));
  return true;
}

void addCrabBossDemoSounds(std::vector<tools::SSampleListEntry>* list) {
  const tools::SWavFormat format{16, 1, bosscrab::kRate};
  const int rate = bosscrab::kRate;
  // The order of this table is the order in which new entries reach the sample list.
  std::vector<std::pair<std::string, std::vector<float>>> takes;
  const std::string b = "boss_crab";
  for (int i = 1; i <= 5; i++) {
    const std::string n = "0" + std::to_string(i);
    takes.push_back({b + "-ambient-a-" + n, tools::makeTone(70.0f + 6.0f * float(i), 0.8f, rate, 1, 0.08f)});
    takes.push_back({b + "-attacksuccess-a-" + n, tools::makeTone(150.0f + 15.0f * float(i), 0.3f, rate, 1, 0.1f)});
  }
  // The noise seeds are a base plus the number, here 901 to 903. Each group below has its own
  // base, so no two noises in this function share a seed.
  for (int i = 1; i <= 3; i++)
    takes.push_back(
        {b + "-hurt-a-0" + std::to_string(i), tools::makeNoise(0.3f, rate, 1, 900u + uint32_t(i), 0.15f, 0.1f)});
  for (int i = 1; i <= 2; i++)
    takes.push_back(
        {b + "-die-a-0" + std::to_string(i), tools::makeNoise(0.9f, rate, 1, 910u + uint32_t(i), 0.15f, 0.5f)});
  for (int i = 1; i <= 4; i++)
    takes.push_back(
        {b + "_hitimpact-a-0" + std::to_string(i), tools::makeNoise(0.2f, rate, 1, 920u + uint32_t(i), 0.2f, 0.05f)});
  // The crawler boss's builder makes claw impacts 1 to 5 under the same names, so whichever of the
  // two runs first supplies 1 to 3.
  for (int i = 1; i <= 3; i++)
    takes.push_back(
        {b + "_clawimpact-a-0" + std::to_string(i), tools::makeNoise(0.35f, rate, 1, 930u + uint32_t(i), 0.25f, 0.1f)});
  for (int i = 1; i <= 2; i++)
    takes.push_back(
        {b + "_dieimpact-a-0" + std::to_string(i), tools::makeNoise(0.6f, rate, 1, 940u + uint32_t(i), 0.25f, 0.3f)});
  takes.push_back({b + "-spitattack-a-01", tools::makeNoise(0.4f, rate, 1, 950u, 0.15f, 0.2f)});
  takes.push_back({b + "-spit-sizzle", tools::makeNoise(1.2f, rate, 1, 951u, 0.1f, 0.8f)});
  for (const auto& [name, raw] : takes) {
    const std::string file = "sound\\" + name + ".wav";
    // The skip covers the list entry as well as the file, so a shared sample is not listed a
    // second time from here.
    if (findDemoPodFile("W32SOUND.POD", file)) continue;  // the crawler's claw impacts come first
    const std::vector<float> values = atEffectLevel(raw);
    addDemoPodFile("W32SOUND.POD", file, tools::buildWav(format, values));
    list->push_back(tools::describeWav(name, format, values.size()));
  }
}
