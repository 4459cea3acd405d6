#include "tools/mkdemo/sounds.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/mp3writer.h"
#include "tools/lib/samplelistwriter.h"
#include "tools/lib/wavwriter.h"
#include "tools/mkdemo/arenaflock.h"
#include "tools/mkdemo/bossbeast.h"
#include "tools/mkdemo/bosscrab.h"
#include "tools/mkdemo/bosscrawler.h"
#include "tools/mkdemo/bossdog.h"
#include "tools/mkdemo/bosspiranha.h"
#include "tools/mkdemo/bossroach.h"
#include "tools/mkdemo/bossparasite.h"
#include "tools/mkdemo/bossspider.h"
#include "tools/mkdemo/bossswarm.h"
#include "tools/mkdemo/creatureprops.h"
#include "tools/mkdemo/groundsounds.h"
#include "tools/mkdemo/hazardprops.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/weaponprops.h"

namespace {

constexpr int kRate = 22050;

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

struct SDemoSound {
  std::string name;
  std::vector<float> values;  // mono
  int loop = 0;
  int cacheKind = 0;
  int priority = 1000;
};

// A loop of chords, one per second: the ambience and combat music.
std::vector<float> chordLoop(const std::vector<std::vector<float>>& chords, float amplitude) {
  std::vector<float> out;
  for (const auto& chord : chords) {
    std::vector<float> part = tools::makeChord(chord, 1.0f, kRate, 1, amplitude);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

std::vector<SDemoSound> demoSounds() {
  std::vector<SDemoSound> sounds;
  const float root[5] = {110.0f, 123.47f, 130.81f, 146.83f, 164.81f};
  for (int i = 0; i < 5; i++) {
    float r = root[i];
    char name[32];
    snprintf(name, sizeof name, "music_AMB_L%02d", i + 1);
    sounds.push_back({name, chordLoop({{r, r * 1.5f}, {r, r * 1.2f}, {r * 0.75f, r * 1.125f}, {r, r * 1.5f},
                                       {r * 0.889f, r * 1.333f}, {r, r * 1.5f}},
                                      0.35f),
                      1, 2, 1500});
    snprintf(name, sizeof name, "music_HVY_L%02d", i + 1);
    std::vector<float> heavy = chordLoop({{r, r * 2.0f, r * 3.0f}, {r * 1.122f, r * 2.244f, r * 3.0f},
                                          {r, r * 2.0f, r * 3.0f}, {r * 0.944f, r * 1.888f, r * 2.831f},
                                          {r, r * 2.0f, r * 3.0f}, {r * 1.189f, r * 2.378f, r * 3.563f}},
                                         0.45f);
    std::vector<float> drums = tools::makeNoise(6.0f, kRate, 1, 1000 + i, 0.15f, 0.0f);
    for (size_t k = 0; k < heavy.size() && k < drums.size(); k++)
      if (k % (kRate / 2) < kRate / 20) heavy[k] += drums[k];  // a beat every half second
    sounds.push_back({name, heavy, 1, 2, 2000});
  }
  sounds.push_back({"temp_music_ambient1", chordLoop({{98.0f, 146.83f}, {110.0f, 164.81f}, {98.0f, 146.83f},
                                                      {87.31f, 130.81f}, {98.0f, 146.83f}},
                                                     0.3f),
                    1, 2, 1500});
  sounds.push_back({"music_splash-44", tools::makeChord({261.63f, 329.63f, 392.0f, 523.25f}, 2.0f, kRate, 1, 0.5f)});
  sounds.push_back({"stinger-01", tools::makeChord({220.0f, 277.18f, 329.63f}, 1.0f, kRate, 1, 0.5f)});
  sounds.push_back({"stinger-02", tools::makeChord({233.08f, 277.18f, 349.23f}, 1.0f, kRate, 1, 0.5f)});
  sounds.push_back({"bodypart-ct", atEffectLevel(tools::makeNoise(0.25f, kRate, 1, 77, 0.6f, 0.05f))});
  sounds.push_back({"lever-metal", atEffectLevel(tools::makeNoise(0.2f, kRate, 1, 78, 0.5f, 0.05f))});
  // The lift's hum while it travels, its start, stop and call chimes.
  sounds.push_back({"env_elevator_loop", atEffectLevel(tools::makeChord({55.0f, 82.41f}, 1.0f, kRate, 1, 0.3f)), 1});
  for (const char* lift : {"env_elevator_start", "env_elevator_stop", "env_elevator_call"})
    sounds.push_back({lift, atEffectLevel(tools::makeChord({220.0f, 330.0f}, 0.4f, kRate, 1, 0.4f))});
  // The pipes' spray: its hiss starting, the hiss and the water as loops, and a knock on metal.
  sounds.push_back({"Steam_start", atEffectLevel(tools::makeNoise(0.5f, kRate, 1, 79, 0.5f, 0.05f))});
  sounds.push_back({"Steam1", atEffectLevel(tools::makeNoise(1.0f, kRate, 1, 80, 0.3f, 0.0f)), 1});
  sounds.push_back({"sprinkler", atEffectLevel(tools::makeNoise(1.0f, kRate, 1, 81, 0.2f, 0.0f)), 1});
  sounds.push_back({"hit-metal01", atEffectLevel(tools::makeNoise(0.2f, kRate, 1, 82, 0.5f, 0.05f))});
  // The hero's jump pack (its start, its burn as a loop and the tail as it stops), his hurt cry
  // and the cry he dies with, whose length is how long he lies dying. The game plays the pack at
  // 3 times and the cries at 6 times their volume: quiet takes keep the mix below full scale.
  sounds.push_back({"hero_jumppack_start", atEffectLevel(tools::makeNoise(0.4f, kRate, 1, 85, 0.12f, 0.05f))});
  sounds.push_back({"hero_jumppack_loop", atEffectLevel(tools::makeNoise(1.0f, kRate, 1, 86, 0.08f, 0.0f)), 1});
  sounds.push_back({"hero_jumppack_tail", atEffectLevel(tools::makeNoise(0.5f, kRate, 1, 87, 0.1f, 0.2f))});
  sounds.push_back({"hero-hurt-a-01", atEffectLevel(tools::makeChord({196.0f, 233.08f}, 0.3f, kRate, 1, 0.05f))});
  sounds.push_back({"red-dead-01", atEffectLevel(tools::makeChord({146.83f, 174.61f}, 2.0f, kRate, 1, 0.05f))});
  // The hero's sound set's death cry, the thud of a fallen body against what it lies on, and a
  // burning body's torch.
  // His line at the demo's end, which his lip track goes with.
  sounds.push_back({"HERO_HELLO", atEffectLevel(tools::makeChord({220.0f, 277.18f}, 1.2f, kRate, 1, 0.05f))});
  sounds.push_back({"hero-die-a-01", atEffectLevel(tools::makeChord({130.81f, 155.56f}, 0.6f, kRate, 1, 0.05f))});
  sounds.push_back({"bodyfall-conc", atEffectLevel(tools::makeNoise(0.25f, kRate, 1, 88, 0.1f, 0.1f))});
  sounds.push_back({"torch", atEffectLevel(tools::makeNoise(1.0f, kRate, 1, 89, 0.08f, 0.0f)), 1});
  // The voice that names the weapon level a power pickup reached: a rising chord per level.
  for (int level = 1; level <= 5; level++)
    sounds.push_back(
        {"VO-poweruplevel" + std::to_string(level),
         atEffectLevel(tools::makeChord({220.0f * float(level), 275.0f * float(level)}, 0.5f, kRate, 1, 0.05f))});
  // The menus' interface sounds: short chords for confirm and cancel, a click for the slider,
  // the frame slide's two voices, the map's enter and exit and the score tally's three parts.
  sounds.push_back({"ui-confirm", atEffectLevel(tools::makeChord({880.0f, 1318.5f}, 0.12f, kRate, 1, 0.5f))});
  sounds.push_back({"ui-cancel", atEffectLevel(tools::makeChord({440.0f, 329.63f}, 0.15f, kRate, 1, 0.5f))});
  sounds.push_back({"ui-slider", atEffectLevel(tools::makeNoise(0.05f, kRate, 1, 83, 0.4f, 0.02f))});
  sounds.push_back({"frame-slide-hi", atEffectLevel(tools::makeNoise(0.6f, kRate, 1, 84, 0.3f, 0.1f))});
  sounds.push_back({"frame-slide-lo", atEffectLevel(tools::makeChord({110.0f, 165.0f}, 0.6f, kRate, 1, 0.4f))});
  sounds.push_back({"map_enter-a-01", atEffectLevel(tools::makeChord({523.25f, 659.26f}, 0.3f, kRate, 1, 0.4f))});
  sounds.push_back({"map_exit-a-01", atEffectLevel(tools::makeChord({659.26f, 523.25f}, 0.3f, kRate, 1, 0.4f))});
  sounds.push_back({"score_start", atEffectLevel(tools::makeChord({392.0f}, 0.2f, kRate, 1, 0.4f))});
  sounds.push_back({"score_loop", atEffectLevel(tools::makeChord({784.0f, 1046.5f}, 0.5f, kRate, 1, 0.3f)), 1});
  sounds.push_back({"score_end", atEffectLevel(tools::makeChord({523.25f, 784.0f, 1046.5f}, 0.4f, kRate, 1, 0.4f))});
  return sounds;
}

}  // namespace

std::vector<float> atEffectLevel(std::vector<float> values) {
  for (float& v : values) v *= kDemoEffectLevel;
  return values;
}

bool addDemoSounds() {
  const tools::SWavFormat format{16, 1, kRate};
  std::vector<tools::SSampleListEntry> list;
  tools::SSampleListEntry localized;
  for (const SDemoSound& s : demoSounds()) {
    tools::SSampleListEntry e;
    if (s.cacheKind == 2) {
      // Music streams as MP3, decoded while it plays.
      std::vector<int16_t> pcm(s.values.size());
      for (size_t k = 0; k < pcm.size(); k++) pcm[k] = int16_t(std::clamp(s.values[k], -1.0f, 1.0f) * 32767.0f);
      tools::SMp3Options options;
      options.rate = kRate;
      options.mode = tools::Mp3Mode::mono;
      options.bitrate = 64;
      tools::SMp3Written mp3;
      if (!tools::encodeMp3(pcm.data(), int(pcm.size()), options, &mp3)) {
        fprintf(stderr, "mkdemo: cannot encode %s as MP3\n", s.name.c_str());
        return false;
      }
      addDemoPodFile("W32SOUND.POD", "sound\\" + s.name + ".mp3", mp3.bytes);
      e.name = s.name;
      e.type = 2;
      e.channels = 1;
      e.rate = kRate;
      e.length = mp3.pcmFrames;
      e.dataOffset = 0;
    } else {
      addDemoPodFile("W32SOUND.POD", "sound\\" + s.name + ".wav", tools::buildWav(format, s.values));
      e = tools::describeWav(s.name, format, s.values.size());
    }
    e.loop = s.loop;
    e.cacheKind = s.cacheKind;
    e.priority = s.priority;
    list.push_back(e);
    if (s.name == "stinger-02") localized = e;
  }
  addHazardDemoSounds(&list);
  addWeaponDemoSounds(&list);
  addCreatureDemoSounds(&list);
  addCrawlerBossDemoSounds(&list);
  addCrabBossDemoSounds(&list);
  addBossBeastDemoSounds(&list);
  addBossDogDemoSounds(&list);
  addBossSpiderDemoSounds(&list);
  addBossSwarmDemoSounds(&list);
  addBossRoachDemoSounds(&list);
  addBossPiranhaDemoSounds(&list);
  addBossParasiteDemoSounds(&list);
  addArenaFlockSounds(&list);
  addGroundDemoSounds(&list);
  addDemoPodFile("W32SOUND.POD", "sound\\samplelist.txt", bytesOf(tools::buildSampleList(list)));
  // The language's own list: its stinger is heard from further away.
  localized.refDist = 40.0f;
  localized.minDist = 10.0f;
  addDemoPodFile("W32ENSND.POD", "sound\\localized_samplelist.txt", bytesOf(tools::buildSampleList({localized})));
  return true;
}
