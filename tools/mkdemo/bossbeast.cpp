/*
 * Builds the beast boss's assets in two independent steps, one for the model and its glow effect,
 * one for the sounds. The sound step first gathers synthesized takes as pairs of name and raw
 * values, then a single loop levels each, writes it to the sound pod and appends its list entry.
 * Results go only to the demo pods and the caller's list.
 */
#include "tools/mkdemo/bossbeast.h"

#include <cstdio>
#include <string>

#include "tools/lib/demobeastboss.h"
#include "tools/lib/wavwriter.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/sounds.h"
#include "tools/mkdemo/sprayfx.h"

namespace bossbeast {
constexpr int kRate = 22050;
}  // namespace bossbeast

bool addBossBeastDemoData() {
  const tools::SDemoCreature c = tools::demoBeastBoss();
  // A failure here returns before the glow is written, so false also means that this call added no
  // effect file.
  if (!addDemoCreatureModel(c, tools::makeCreatureSkeleton(c), "GUNMETAL.TIF")) return false;
  SSprayShape glow;
  glow.emitAngles = "180 180 0";
  glow.startSize = "1.2";
  glow.endSize = "0.2";
  addDemoEffectFile("beastBossProjectile.fx",
                    sprayFx("beastBossProjectile", "SPARK.TIF", "249 216 30", 50, 1, 0.3f, glow));
  return true;
}

void addBossBeastDemoSounds(std::vector<tools::SSampleListEntry>* list) {
  using bossbeast::kRate;
  const tools::SWavFormat format{16, 1, kRate};
  std::vector<std::pair<std::string, std::vector<float>>> takes;
  const float pitch = 60;
  for (int i = 1; i <= 3; i++) {
    takes.push_back(
        {"boss_beast-ambient-a-0" + std::to_string(i), tools::makeTone(pitch + 5.0f * float(i), 0.8f, kRate, 1, 0.1f)});
    takes.push_back(
        {"boss_beast-hurt-a-0" + std::to_string(i), tools::makeNoise(0.3f, kRate, 1, 900u + uint32_t(i), 0.15f, 0.1f)});
  }
  takes.push_back({"boss_beast-die-a-01", tools::makeNoise(1.0f, kRate, 1, 910u, 0.2f, 0.6f)});
  for (int i = 1; i <= 6; i++)
    takes.push_back({"boss_beast-attacksuccess-a-0" + std::to_string(i),
                     tools::makeTone(pitch * 2 + 15.0f * float(i), 0.3f, kRate, 1, 0.12f)});
  // Numbers 4 to 8 give tones from 560 to 720. The dog boss's builder has a projectile-08 too and
  // skips it if the pod holds one, so this take is kept when this function runs first.
  for (int i = 4; i <= 8; i++)
    takes.push_back(
        {"projectile-0" + std::to_string(i), tools::makeTone(400.0f + 40.0f * float(i), 0.6f, kRate, 1, 0.06f)});
  for (const auto& [name, raw] : takes) {
    const std::vector<float> values = atEffectLevel(raw);
    addDemoPodFile("W32SOUND.POD", "sound\\" + name + ".wav", tools::buildWav(format, values));
    list->push_back(tools::describeWav(name, format, values.size()));
  }
}
