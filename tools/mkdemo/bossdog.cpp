/*
 * Supplies the dog boss's model, three spark effects and a generated texture, and in a second
 * function its sounds. The data function writes the pods in that order and reports the texture's
 * result as its own. The sound function fills a table of synthesized takes, then levels, writes
 * and lists those whose file is not yet in the sound pod.
 */
#include "tools/mkdemo/bossdog.h"

#include <cstdio>
#include <string>

#include "tools/lib/demobossdog.h"
#include "tools/lib/wavwriter.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/sounds.h"
#include "tools/mkdemo/sprayfx.h"
#include "tools/mkdemo/textures.h"

namespace bossdog {
constexpr int kRate = 22050;
}

// False can come from either end: a failed model returns before anything else is added, while a
// failed texture returns with the model and the effects already in the pods.
bool addDemoBossDog() {
  const tools::SDemoCreature c = tools::demoDogBoss();
  if (!addDemoCreatureModel(c, tools::makeCreatureSkeleton(c), "GUNMETAL.TIF")) return false;

  SSprayShape ball;
  ball.startSize = "0.8";
  ball.endSize = "0.3";
  addDemoEffectFile("dogBossProjectile.fx", sprayFx("dogBossProjectile", "SPARK.TIF", "255 128 64", 50, 1, 0.3f, ball));
  SSprayShape star;
  star.direction = "0 0 1";
  star.emitAngles = "30 30 0";
  star.startSize = "1.2";
  star.endSize = "0.2";
  addDemoEffectFile("dogBossStar.fx", sprayFx("dogBossStar", "SPARK.TIF", "160 200 255", 60, 4, 0.3f, star));
  // No shape is passed, so this effect takes sprayFx's default, while the ball and star set their
  // own sizes.
  addDemoEffectFile("dogBossHit.fx", sprayFx("dogBossHit", "SPARK.TIF", "200 220 255", 50, 6, 0.4f));
  // Bright bolts across a dark band, so that the scroll shows.
  return addDemoPatternTexture("lightningScroll.tex", 32, [](int x, int y) {
    const int bolt = (y * 3 + (x % 8 < 4 ? x : 8 - x)) % 16;
    return bolt < 3 ? 0xFFE0F0FFu : 0xFF102040u;
  });
}

void addBossDogDemoSounds(std::vector<tools::SSampleListEntry>* list) {
  const tools::SWavFormat format{16, 1, bossdog::kRate};
  std::vector<std::pair<std::string, std::vector<float>>> takes;
  for (int i = 1; i <= 3; i++) {
    takes.push_back({"boss_dog-ambient-a-0" + std::to_string(i),
                     tools::makeTone(70.0f + 10.0f * float(i), 0.8f, bossdog::kRate, 1, 0.1f)});
    takes.push_back({"boss_dog-hurt-a-0" + std::to_string(i),
                     tools::makeNoise(0.35f, bossdog::kRate, 1, 900u + uint32_t(i), 0.2f, 0.1f)});
  }
  takes.push_back({"boss_dog-die-a-01", tools::makeNoise(1.2f, bossdog::kRate, 1, 910u, 0.2f, 0.6f)});
  // The tones climb in steps of 30, from 210 for the first to 360 for the sixth. The literal 0 in
  // the name keeps two digits only up to number 9.
  for (int i = 1; i <= 6; i++)
    takes.push_back({"boss_dog-attacksuccess-a-0" + std::to_string(i),
                     tools::makeTone(180.0f + 30.0f * float(i), 0.3f, bossdog::kRate, 1, 0.12f)});
  // The beast boss's builder makes a sample of this name with a tone of 720. This one, at 620,
  // goes in only when the pod has none yet.
  takes.push_back({"projectile-08", tools::makeTone(620.0f, 0.6f, bossdog::kRate, 1, 0.08f)});
  for (const auto& [name, raw] : takes) {
    const std::string file = "sound\\" + name + ".wav";
    if (findDemoPodFile("W32SOUND.POD", file)) continue;  // the other bosses' projectile sounds come first
    // The wav and its list entry both come from the levelled values, so the count in the entry
    // matches the data written.
    const std::vector<float> values = atEffectLevel(raw);
    addDemoPodFile("W32SOUND.POD", file, tools::buildWav(format, values));
    list->push_back(tools::describeWav(name, format, values.size()));
  }
}
