/*
 * Builds the roach boss's demo data: the models and glowing effects in one call, the synthesised
 * sounds in another. The first stops with false when either model cannot be added, so no effects
 * are written in that case. The shot's model and the green sphere also serve the parasite boss,
 * whose builder looks for them in the pods before making its own.
 */
#include "tools/mkdemo/bossroach.h"

#include <cstdio>
#include <string>

#include "tools/lib/boxpropwriter.h"
#include "tools/lib/demobossroach.h"
#include "tools/lib/wavwriter.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/sounds.h"
#include "tools/mkdemo/sprayfx.h"

namespace bossroach {
constexpr int kRate = 22050;
}  // namespace bossroach

bool addDemoBossRoach() {
  const tools::SDemoCreature c = tools::demoRoachBoss();
  if (!addDemoCreatureModel(c, tools::makeCreatureSkeleton(c), "GUNMETAL.TIF")) return false;
  // The shot: a small block the sphere's glow hides.
  if (!addDemoModel("roach_bullet.SMB", tools::makeBoxModel(0.6f, 0.6f, 1.0f, "GUNMETAL.TIF"))) return false;

  // One shape for three effects: both spheres and the hurt shot shrink from 1.0 to 0.3 and differ
  // mainly in colour.
  SSprayShape ball;
  ball.emitAngles = "180 180 0";
  ball.startSize = "1.0";
  ball.endSize = "0.3";
  addDemoEffectFile("lightningSphere.fx", sprayFx("lightningSphere", "SPARK.TIF", "200 90 255", 50, 2, 0.3f, ball));
  addDemoEffectFile("lightningSphereGreen.fx",
                    sprayFx("lightningSphereGreen", "SPARK.TIF", "90 255 120", 50, 2, 0.3f, ball));
  addDemoEffectFile("hurtProjectile.fx", sprayFx("hurtProjectile", "SPARK.TIF", "250 215 30", 60, 3, 0.3f, ball));
  // Larger than the ball and shrinking far less, from 2.5 to 2.0, so the glow keeps its size
  // around the boss.
  SSprayShape shell;
  shell.emitAngles = "180 180 0";
  shell.startSize = "2.5";
  shell.endSize = "2.0";
  addDemoEffectFile("shield.fx", sprayFx("shield", "SPARK.TIF", "120 200 255", 30, 4, 0.5f, shell));
  // No shape is passed here, so this effect takes sprayFx's default one.
  addDemoEffectFile("absorb.fx", sprayFx("absorb", "SPARK.TIF", "160 255 200", 50, 6, 0.4f));
  return true;
}

void addBossRoachDemoSounds(std::vector<tools::SSampleListEntry>* list) {
  using bossroach::kRate;
  const tools::SWavFormat format{16, 1, kRate};
  std::vector<std::pair<std::string, std::vector<float>>> takes;
  // Each pass of the loop takes two seeds, the hurt's and then the footstep's: 5700 and 5701, up
  // to 5704 and 5705. Death, fall and impact then get 5706, 5707 and 5708. Reordering the noise
  // takes changes how they sound.
  uint32_t seed = 5700;
  for (int i = 1; i <= 3; i++) {
    const std::string n = std::to_string(i);
    takes.push_back({"boss_roach-ambient-a-0" + n, tools::makeTone(90.0f + 8.0f * float(i), 0.7f, kRate, 1, 0.1f)});
    takes.push_back({"boss_roach-hurt-a-0" + n, tools::makeNoise(0.3f, kRate, 1, seed++, 0.15f, 0.1f)});
    takes.push_back({"boss_roach-attacksuccess-a-0" + n,
                     tools::makeTone(200.0f + 20.0f * float(i), 0.3f, kRate, 1, 0.1f)});
    // The number follows the dash without a leading zero, unlike the boss's voice samples: the
    // first is FOOTSTEP-BOSS-ROACH-mt-1.
    takes.push_back({"FOOTSTEP-BOSS-ROACH-mt-" + n, tools::makeNoise(0.12f, kRate, 1, seed++, 0.2f, 0.05f)});
  }
  takes.push_back({"boss_roach-die-a-01", tools::makeNoise(1.0f, kRate, 1, seed++, 0.15f, 0.5f)});
  takes.push_back({"boss_roach-fall-a-01", tools::makeNoise(0.6f, kRate, 1, seed++, 0.2f, 0.3f)});
  takes.push_back({"boss_roach-impact-a-01", tools::makeNoise(0.4f, kRate, 1, seed++, 0.3f, 0.2f)});
  for (int i = 1; i <= 2; i++)
    takes.push_back({"boss_roach-projectile-start-" + std::to_string(i),
                     tools::makeTone(500.0f + 80.0f * float(i), 0.6f, kRate, 1, 0.08f)});
  for (const auto& [name, raw] : takes) {
    const std::string file = "sound\\" + name + ".wav";
    // A name already in the pod keeps its file and gets no further list entry.
    if (findDemoPodFile("W32SOUND.POD", file)) continue;
    const std::vector<float> values = atEffectLevel(raw);
    addDemoPodFile("W32SOUND.POD", file, tools::buildWav(format, values));
    list->push_back(tools::describeWav(name, format, values.size()));
  }
}
