/*
 * Builds the parasite boss's demo data in two separate steps. One adds the model, the shot's block
 * and the effects to the pods, and gives up with false when a model cannot be added. The other
 * synthesises the boss's sounds, writes each as a wav file and appends its entry to the sample
 * list. Some of this data is shared with other bosses, so those names are looked up in the pod
 * first and left alone when present.
 */
#include "tools/mkdemo/bossparasite.h"

#include <cstdio>
#include <string>

#include "tools/lib/blocktext.h"
#include "tools/lib/boxpropwriter.h"
#include "tools/lib/characterwriter.h"
#include "tools/lib/demobossparasite.h"
#include "tools/lib/wavwriter.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/sounds.h"
#include "tools/mkdemo/sprayfx.h"

namespace bossparasite {
// Used both to make the samples and to describe the wav; if the two differed, the sounds would
// play at another pitch and length.
constexpr int kRate = 22050;
}  // namespace bossparasite

bool addDemoBossParasite() {
  const tools::SDemoCreature boss = tools::demoParasiteBoss();
  if (!addDemoCreatureModel(boss, tools::makeParasiteBossSkeleton(boss), "CRATELID.TIF")) return false;
  // The lightning shot shares the roach boss's model: a small block its glow hides.
  if (!findDemoPodFile("W32MODEL.POD", "models\\roach_bullet.SMB") &&
      !addDemoModel("roach_bullet.SMB", tools::makeBoxModel(0.6f, 0.6f, 1.0f, "GUNMETAL.TIF")))
    return false;
  // Serves the green sphere alone, so it goes unused when the roach boss's builder has already
  // added that effect.
  SSprayShape ball;
  ball.emitAngles = "180 180 0";
  ball.startSize = "1.0";
  ball.endSize = "0.3";
  if (!findDemoPodFile("COMMON.POD", "data\\lightningSphereGreen.fx"))
    addDemoEffectFile("lightningSphereGreen.fx",
                      sprayFx("lightningSphereGreen", "SPARK.TIF", "90 255 120", 50, 2, 0.3f, ball));
  // The resurrection: a tall pale column rising over the collapsed body.
  SSprayShape column;
  column.emitAngles = "10 180 0";
  column.startSize = "1.5";
  column.endSize = "0.4";
  addDemoEffectFile("ressurect.fx", sprayFx("ressurect", "SPARK.TIF", "220 255 200", 40, 4, 1.2f, column));
  // The acid: a short green jet from the jaw, and a low boiling pool where it lands.
  SSprayShape jet;
  jet.direction = "0 0 1";
  jet.emitAngles = "10 10 0";
  jet.startSize = "0.4";
  jet.endSize = "0.8";
  addDemoEffectFile("SpitAcidParasite.fx", sprayFx("SpitAcidParasite", "SMOKE.TIF", "140 230 40", 80, 8, 0.4f, jet));
  SSprayShape pool;
  pool.emitAngles = "80 180 0";
  pool.startSize = "0.8";
  pool.endSize = "1.6";
  addDemoEffectFile("SpitAcidParasite_splash.fx",
                    sprayFx("SpitAcidParasite_splash", "SMOKE.TIF", "120 210 30", 60, 2, 0.6f, pool));
  return true;
}

void addBossParasiteDemoSounds(std::vector<tools::SSampleListEntry>* list) {
  using bossparasite::kRate;
  const tools::SWavFormat format{16, 1, kRate};
  std::vector<std::pair<std::string, std::vector<float>>> takes;
  // Only the noise takes draw seeds, one after another: the hurts get 5900 to 5902, the deaths
  // 5903 and 5904, the spit 5905 and the sizzle 5906. All takes are made before the pod is
  // checked, so skipping one leaves the others' noise unchanged.
  uint32_t seed = 5900;
  for (int i = 1; i <= 4; i++)
    takes.push_back({"boss_parasite-ambient-a-0" + std::to_string(i),
                     tools::makeTone(80.0f + 7.0f * float(i), 0.8f, kRate, 1, 0.1f)});
  for (int i = 1; i <= 5; i++)
    takes.push_back({"boss_parasite-attacksuccess-a-0" + std::to_string(i),
                     tools::makeTone(170.0f + 20.0f * float(i), 0.3f, kRate, 1, 0.1f)});
  for (int i = 1; i <= 3; i++)
    takes.push_back({"boss_parasite-hurt-a-0" + std::to_string(i), tools::makeNoise(0.3f, kRate, 1, seed++, 0.15f, 0.1f)});
  for (int i = 1; i <= 2; i++)
    takes.push_back({"boss_parasite-die-a-0" + std::to_string(i), tools::makeNoise(1.0f, kRate, 1, seed++, 0.15f, 0.5f)});
  takes.push_back({"boss_parasite-spit", tools::makeNoise(0.4f, kRate, 1, seed++, 0.3f, 0.2f)});
  takes.push_back({"boss_parasite-ressurect", tools::makeTone(60.0f, 1.5f, kRate, 1, 0.12f)});
  // The spider boss's builder makes these by the same formula, so projectile-04 has the pitch 420
  // + 30 * 4 = 540 whichever of the two adds it.
  for (int i = 4; i <= 8; i++)
    takes.push_back({"projectile-0" + std::to_string(i), tools::makeTone(420.0f + 30.0f * float(i), 0.6f, kRate, 1, 0.08f)});
  takes.push_back({"boss_crab-spit-sizzle", tools::makeNoise(1.2f, kRate, 1, seed++, 0.1f, 0.8f)});
  for (const auto& [name, raw] : takes) {
    const std::string file = "sound\\" + name + ".wav";
    // Skips the list entry along with the file, so a shared sample is not listed a second time.
    if (findDemoPodFile("W32SOUND.POD", file)) continue;
    const std::vector<float> values = atEffectLevel(raw);
    addDemoPodFile("W32SOUND.POD", file, tools::buildWav(format, values));
    list->push_back(tools::describeWav(name, format, values.size()));
  }
}
