/*
 * Produces the crawler boss's models, effects and sounds for the demo pods. The models come first
 * and any failure among them ends that step before the effects are written. The sounds are
 * synthesized into a table, then filtered against the sound pod, levelled, written and listed in
 * one loop, so a name that is already present gets neither a new file nor a new entry.
 */
#include "tools/mkdemo/bosscrawler.h"

#include <cstdio>
#include <string>

#include "tools/lib/boxpropwriter.h"
#include "tools/lib/demobosscrawler.h"
#include "tools/lib/wavwriter.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/sounds.h"
#include "tools/mkdemo/sprayfx.h"

namespace bosscrawler {
constexpr int kRate = 22050;
}  // namespace bosscrawler

// The models are added one by one and the chain stops at the first that fails. Those added before
// it are not taken back, so after false the pods may hold part of the set.
bool addDemoCrawlerBoss() {
  const tools::SDemoCreature boss = tools::demoCrawlerBoss();
  // This boss has its own skeleton builder, where the other bosses use makeCreatureSkeleton.
  if (!addDemoCreatureModel(boss, tools::makeCrawlerBossSkeleton(boss), "GUNMETAL.TIF")) return false;
  // The chunk and the three rocks.
  if (!addDemoModel("RUBBLE_SMALL.SMB", tools::makeBoxModel(0.8f, 0.8f, 0.8f, "CRATEPLANK.TIF")) ||
      !addDemoModel("rubble_beam.SMB", tools::makeBoxModel(4.0f, 1.0f, 1.0f, "CRATEPLANK.TIF")) ||
      !addDemoModel("rubble_a.SMB", tools::makeBoxModel(2.0f, 1.6f, 1.8f, "GUNMETAL.TIF")) ||
      !addDemoModel("rubble_b.SMB", tools::makeBoxModel(1.6f, 1.4f, 2.2f, "CRATELID.TIF")))
    return false;
  SSprayShape glow;
  glow.emitAngles = "180 180 0";
  glow.startSize = "0.9";
  glow.endSize = "0.2";
  addDemoEffectFile("CrawlerBossProjectile.fx", sprayFx("CrawlerBossProjectile", "SPARK.TIF", "250 215 30", 50, 2, 0.3f, glow));
  SSprayShape dust;
  dust.direction = "0 -0.5 -1";
  dust.emitAngles = "40 40 0";
  dust.startSize = "0.8";
  dust.endSize = "1.6";
  addDemoEffectFile("debrisCrawler.fx", sprayFx("debrisCrawler", "SMOKE.TIF", "170 150 120", 40, 4, 0.8f, dust));
  return true;
}

void addCrawlerBossDemoSounds(std::vector<tools::SSampleListEntry>* list) {
  using bosscrawler::kRate;
  const tools::SWavFormat format{16, 1, kRate};
  std::vector<std::pair<std::string, std::vector<float>>> takes;
  // One running seed serves all the noises: hurt takes 5600 to 5602, the death 5603, the claw
  // impacts 5604 to 5608. A noise inserted between them shifts the seed of each one after it.
  uint32_t seed = 5600;
  for (int i = 1; i <= 3; i++) {
    takes.push_back({"boss_crawler-ambient-a-0" + std::to_string(i), tools::makeTone(70.0f + 8.0f * float(i), 0.7f, kRate, 1, 0.1f)});
    takes.push_back({"boss_crawler-hurt-a-0" + std::to_string(i), tools::makeNoise(0.3f, kRate, 1, seed++, 0.15f, 0.1f)});
  }
  takes.push_back({"boss_crawler-die-a-01", tools::makeNoise(1.0f, kRate, 1, seed++, 0.15f, 0.5f)});
  for (int i = 1; i <= 6; i++)
    takes.push_back({"boss_crawler-attacksuccess-a-0" + std::to_string(i),
                     tools::makeTone(150.0f + 15.0f * float(i), 0.3f, kRate, 1, 0.1f)});
  // The queen's builder uses these names for 1 to 3. If it has run already, only 4 and 5 are added
  // here.
  for (int i = 1; i <= 5; i++)
    takes.push_back({"boss_crab_clawimpact-a-0" + std::to_string(i), tools::makeNoise(0.4f, kRate, 1, seed++, 0.2f, 0.2f)});
  // These are tones of 520 and 580. The beast boss's projectile sounds start at number 4, so the
  // two sets do not collide.
  for (int i = 2; i <= 3; i++)
    takes.push_back({"projectile-0" + std::to_string(i), tools::makeTone(400.0f + 60.0f * float(i), 0.6f, kRate, 1, 0.08f)});
  for (const auto& [name, raw] : takes) {
    const std::string file = "sound\\" + name + ".wav";
    if (findDemoPodFile("W32SOUND.POD", file)) continue;
    const std::vector<float> values = atEffectLevel(raw);
    addDemoPodFile("W32SOUND.POD", file, tools::buildWav(format, values));
    list->push_back(tools::describeWav(name, format, values.size()));
  }
}
