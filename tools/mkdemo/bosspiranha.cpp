/*
 * Builds the piranha boss's demo data: first the models and the fire effect, then, in a separate
 * call, the synthesised sounds. A model that cannot be added ends the first step with false,
 * before the effect is written. The sound step gathers named takes in memory, then levels, encodes
 * and lists those the sound pod does not hold yet.
 */
#include "tools/mkdemo/bosspiranha.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/lib/blocktext.h"
#include "tools/lib/boxpropwriter.h"
#include "tools/lib/characterwriter.h"
#include "tools/lib/democreature.h"
#include "tools/lib/demobosspiranha.h"
#include "tools/lib/wavwriter.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/sounds.h"
#include "tools/mkdemo/sprayfx.h"

namespace bosspiranha {
constexpr int kRate = 22050;
}  // namespace bosspiranha

bool addDemoBossPiranha() {
  const tools::SDemoCreature boss = tools::demoPiranhaBoss();
  // The skeleton is made from the same creature description as the model, so a change to that
  // description reaches both.
  if (!addDemoCreatureModel(boss, tools::makePiranhaBossSkeleton(boss), "CRATEPLANK.TIF")) return false;
  // The ball: a small dark block inside its burning glow.
  if (!addDemoModel("SPIKED_BALL.SMB", tools::makeBoxModel(0.8f, 0.8f, 0.8f, "GUNMETAL.TIF"))) return false;
  // The fire worm: a tight orange stream along the effect's direction, a ball of flame without one.
  SSprayShape worm;
  worm.direction = "0 0 1";
  worm.emitAngles = "10 10 0";
  worm.startSize = "0.6";
  worm.endSize = "1.4";
  addDemoEffectFile("fireWorm.fx", sprayFx("fireWorm", "SMOKE.TIF", "255 140 30", 80, 14, 0.4f, worm));
  return true;
}

void addBossPiranhaDemoSounds(std::vector<tools::SSampleListEntry>* list) {
  using bosspiranha::kRate;
  const tools::SWavFormat format{16, 1, kRate};
  std::vector<std::pair<std::string, std::vector<float>>> takes;
  // Hurt and fire takes draw seeds in turn within the loop: hurt 1 gets 5900, fire 1 gets 5901,
  // hurt 2 gets 5902, up to fire 3 with 5905. The deaths follow with 5906 and 5907, so adding a
  // noise take earlier changes the later ones.
  uint32_t seed = 5900;
  for (int i = 1; i <= 3; i++) {
    const std::string n = std::to_string(i);
    takes.push_back({"boss_piranha-ambient-a-0" + n, tools::makeTone(110.0f + 10.0f * float(i), 0.7f, kRate, 1, 0.1f)});
    takes.push_back({"boss_piranha-hurt-a-0" + n, tools::makeNoise(0.3f, kRate, 1, seed++, 0.15f, 0.1f)});
    takes.push_back({"boss_piranha-attacksuccess-a-0" + n,
                     tools::makeTone(240.0f + 20.0f * float(i), 0.3f, kRate, 1, 0.1f)});
    takes.push_back({"boss_piranha-fire-a-0" + n, tools::makeNoise(0.8f, kRate, 1, seed++, 0.1f, 0.4f)});
  }
  for (int i = 1; i <= 2; i++)
    takes.push_back({"boss_piranha-die-a-0" + std::to_string(i), tools::makeNoise(1.0f, kRate, 1, seed++, 0.15f, 0.5f)});
  for (const auto& [name, raw] : takes) {
    const std::string file = "sound\\" + name + ".wav";
    if (findDemoPodFile("W32SOUND.POD", file)) continue;
    const std::vector<float> values = atEffectLevel(raw);
    addDemoPodFile("W32SOUND.POD", file, tools::buildWav(format, values));
    // The length comes from the levelled samples, the same ones the wav was built from, so entry
    // and file agree.
    list->push_back(tools::describeWav(name, format, values.size()));
  }
}
