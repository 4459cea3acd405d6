/*
 * Builds the spider boss's demo data: its model with a skeleton and two effects in one call, its
 * synthesised sounds in another. Only a failed model makes the first call return false, and then
 * neither effect is written. The sounds include the numbered projectile samples, some of which the
 * parasite boss also uses.
 */
#include "tools/mkdemo/bossspider.h"

#include <cstdio>
#include <string>

#include "tools/lib/demobossspider.h"
#include "tools/lib/wavwriter.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/sounds.h"
#include "tools/mkdemo/sprayfx.h"

namespace bossspider {
constexpr int kRate = 22050;
}  // namespace bossspider

bool addDemoBossSpider() {
  const tools::SDemoCreature boss = tools::demoSpiderBoss();
  if (!addDemoCreatureModel(boss, tools::makeSpiderBossSkeleton(boss), "GUNMETAL.TIF")) return false;
  // The web: a narrow, fast white stream along the effect's direction.
  SSprayShape web;
  web.direction = "0 0 1";
  // Small angles keep the web a thin jet; the glow below uses 180 degrees to spread all around
  // instead.
  web.emitAngles = "4 4 0";
  web.startSize = "0.35";
  web.endSize = "0.6";
  addDemoEffectFile("fx_web.fx", sprayFx("fx_web", "SMOKE.TIF", "235 235 225", 120, 30, 1.0f, web));
  // The charge and the shot: a green glow.
  SSprayShape glow;
  glow.emitAngles = "180 180 0";
  glow.startSize = "0.9";
  glow.endSize = "0.2";
  addDemoEffectFile("SpiderBossProjectile.fx",
                    sprayFx("SpiderBossProjectile", "SPARK.TIF", "120 240 60", 50, 2, 0.3f, glow));
  return true;
}

void addBossSpiderDemoSounds(std::vector<tools::SSampleListEntry>* list) {
  using bossspider::kRate;
  const tools::SWavFormat format{16, 1, kRate};
  std::vector<std::pair<std::string, std::vector<float>>> takes;
  // The three hurts take 5700 to 5702 and the death 5703; the tones take no seed.
  uint32_t seed = 5700;
  for (int i = 1; i <= 3; i++) {
    takes.push_back({"boss_spider-ambient-a-0" + std::to_string(i), tools::makeTone(95.0f + 9.0f * float(i), 0.7f, kRate, 1, 0.1f)});
    takes.push_back({"boss_spider-hurt-a-0" + std::to_string(i), tools::makeNoise(0.3f, kRate, 1, seed++, 0.15f, 0.1f)});
  }
  takes.push_back({"boss_spider-die-a-01", tools::makeNoise(1.0f, kRate, 1, seed++, 0.15f, 0.5f)});
  for (int i = 1; i <= 6; i++)
    takes.push_back({"boss_spider-attacksuccess-a-0" + std::to_string(i),
                     tools::makeTone(180.0f + 20.0f * float(i), 0.3f, kRate, 1, 0.1f)});
  // Pitches climb from 450 to 660 in steps of 30. The parasite boss's builder makes numbers 4 to 8
  // with the same values, so the order of the two builders does not matter for these.
  for (int i = 1; i <= 8; i++)
    takes.push_back({"projectile-0" + std::to_string(i), tools::makeTone(420.0f + 30.0f * float(i), 0.6f, kRate, 1, 0.08f)});
  for (const auto& [name, raw] : takes) {
    const std::string file = "sound\\" + name + ".wav";
    // Leaves a sample another builder added, and its list entry, as they are.
    if (findDemoPodFile("W32SOUND.POD", file)) continue;
    const std::vector<float> values = atEffectLevel(raw);
    addDemoPodFile("W32SOUND.POD", file, tools::buildWav(format, values));
    list->push_back(tools::describeWav(name, format, values.size()));
  }
}
