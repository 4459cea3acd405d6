/*
 * Builds the swarm boss's demo data: the model, its skeleton and the shot's glow in one call, the
 * synthesised sounds in another. If the model cannot be added, the first call returns false
 * without writing the glow. The sound call makes all its takes first, then levels each one, stores
 * it as a wav and lists it.
 */
#include "tools/mkdemo/bossswarm.h"

#include <cstdio>
#include <string>

#include "tools/lib/demobossswarm.h"
#include "tools/lib/wavwriter.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/sounds.h"
#include "tools/mkdemo/sprayfx.h"

namespace bossswarm {
constexpr int kRate = 22050;
}

bool addDemoBossSwarm() {
  const tools::SDemoCreature c = tools::demoSwarmBoss();
  if (!addDemoCreatureModel(c, tools::makeCreatureSkeleton(c), "GUNMETAL.TIF")) return false;

  // A violet glow that trails sparks behind each shot.
  SSprayShape glow;
  glow.emitAngles = "180 180 0";
  glow.startSize = "1.0";
  glow.endSize = "0.2";
  addDemoEffectFile("swarmTickle.fx", sprayFx("swarmTickle", "SPARK.TIF", "200 80 220", 60, 1, 0.3f, glow));
  return true;
}

void addBossSwarmDemoSounds(std::vector<tools::SSampleListEntry>* list) {
  const tools::SWavFormat format{16, 1, bossswarm::kRate};
  std::vector<std::pair<std::string, std::vector<float>>> takes;
  for (int i = 1; i <= 3; i++) {
    takes.push_back({"boss_swarm-ambient-a-0" + std::to_string(i),
                     tools::makeTone(55.0f + 8.0f * float(i), 0.9f, bossswarm::kRate, 1, 0.1f)});
    // The seed comes from the take's number, 951 to 953, and the death has its own 960, so
    // reordering the takes does not change their noise.
    takes.push_back({"boss_swarm-hurt-a-0" + std::to_string(i),
                     tools::makeNoise(0.35f, bossswarm::kRate, 1, 950u + uint32_t(i), 0.2f, 0.1f)});
  }
  takes.push_back({"boss_swarm-die-a-01", tools::makeNoise(1.4f, bossswarm::kRate, 1, 960u, 0.2f, 0.6f)});
  for (int i = 1; i <= 4; i++)
    takes.push_back({"boss_swarm-attacksuccess-a-0" + std::to_string(i),
                     tools::makeTone(150.0f + 25.0f * float(i), 0.3f, bossswarm::kRate, 1, 0.12f)});
  // No take is looked up in the pod first, so a second call with the same list would list every
  // sample twice.
  for (const auto& [name, raw] : takes) {
    const std::vector<float> values = atEffectLevel(raw);
    addDemoPodFile("W32SOUND.POD", "sound\\" + name + ".wav", tools::buildWav(format, values));
    list->push_back(tools::describeWav(name, format, values.size()));
  }
}
