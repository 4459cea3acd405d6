// The game sound layer: sound-reference strings at the engine's start, channels, listener and
// reverb, and the music over stepped time with a fake hero, gun and near list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "capturesound.h"
#include "commalocale.h"
#include "core/actors/spawn.h"
#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/startup/soundlinks.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/weapons/gun.h"
#include "core/world/orvexset.h"
#include "core/sound/levelsound.h"
#include "core/world/groundtypes.h"
#include "core/sound/sound.h"
#include "core/sound/soundworld.h"
#include "engine/math/random.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sampletable.h"
#include "engine/sound/sndmain.h"
#include "soundfixture.h"
#include "standinreader.h"
#include "wincore/snddevices.h"

namespace {

struct SStart {
  std::string name;
  float vol, freq;
  int flags, channel;
  uint32_t user[2];
};
std::vector<SStart> gStarts;

uint32_t recordStart(const char* name) {
  const SfxOptions* o = getNextSfxOptions();
  gStarts.push_back({name, o->vol, o->freq, o->optflags, o->channel, {o->userData[0], o->userData[1]}});
  return uint32_t(gStarts.size());
}

// What the fake world reports.
CVector gHeroPos(0, 0, 0);
bool gHasHero = true;
SHeroGunState gGun{0, 50, false};
std::vector<float> gNear;
int gRoomType = -1;

bool heroPosition(CVector* out) {
  *out = gHeroPos;
  return gHasHero;
}
bool heroGun(SHeroGunState* out) {
  *out = gGun;
  return true;
}
int awake(float* d, int capacity) {
  int n = std::min(int(gNear.size()), capacity);
  for (int i = 0; i < n; i++) d[i] = gNear[size_t(i)];
  return n;
}
int roomType(const CVector&) { return gRoomType; }
int levelZero() { return 0; }

// A device that keeps what the layer gives it.
class ReverbDevice : public testutil::FakeSoundDevice {
 public:
  void setReverb(int environment, float, float) override { reverbs.push_back(environment); }
  std::vector<int> reverbs;
};

class GameSound : public testutil::SoundTest {
 protected:
  GameSound() {
    resetGameSoundState();
    resetSoundWorld();
    gSoundWorld.getHeroPosition = heroPosition;
    gSoundWorld.getHeroGun = heroGun;
    gSoundWorld.getAwakeCharacters = awake;
    gSoundWorld.getRoomType = roomType;
    gSoundWorld.getLevelIndex = levelZero;
    gHeroPos = CVector(0, 0, 0);
    gHasHero = true;
    gGun = {0, 50, false};
    gNear.clear();
    gRoomType = -1;
    gStarts.clear();
    for (int c = 0; c < 5; c++) {
      volumes[c] = getSfxChannelVol(c);
      enableSfxChannel(c, true);
    }
    seedRandom(7);
  }
  ~GameSound() override {
    gSound.engineStart = startSfx;
    for (int c = 0; c < 5; c++) {
      setSfxChannelVol(c, volumes[c]);
      enableSfxChannel(c, true);
    }
    muteSound(false);
    resetGameSoundState();
    resetSoundWorld();
    gGame.dt = 1.0f / 30.0f;
    gFrameTicks = kDefaultFrameUnits;
  }
  float volumes[5];
};

// ---- Sound-reference strings, recorded where they reach the engine.
class SfxStrings : public GameSound {
 protected:
  SfxStrings() {
    for (const char* n : {"beep-01", "bodyhit-bullet1", "bodyhit-bullet2", "bodyhit-bulletxx", "gun1", "gun7",
                          "gun10", "shot1-a", "shot3-a"})
      addSound(n, 64, 0.1f);
    writeSoundFile("samplelist.txt", tools::buildSampleList(entries));
    loadSampleTable("samplelist.txt");
    gSound.engineStart = recordStart;
  }
};

TEST_F(SfxStrings, StringsReachTheStartAsNameVolumeFrequencyAndFlags) {
  static int user;
  struct SCase {
    const char* reference;
    std::set<std::string> names;
    float vol, freq;
  } cases[] = {
      {"beep-01.wav@.5", {"beep-01"}, 0.5f, 1.0f},
      {"bodyhit-bullet?.wav @ 0.3", {"bodyhit-bullet1", "bodyhit-bullet2"}, 0.3f, 1.0f},
      {"gun[1,9]", {"gun1", "gun7"}, 1.0f, 1.0f},
      {"gun[1,10]", {"gun10"}, 1.0f, 1.0f},
      {"shot!-a", {"shot1-a"}, 1.0f, 1.0f},  // digit 0 has no sample, 1 is the first that has
      {"beep-01 @0.2 *1.5 @0.7", {"beep-01"}, 0.7f, 1.5f},
      {"BEEP-01", {"beep-01"}, 1.0f, 1.0f},
  };
  for (const SCase& c : cases) {
    gStarts.clear();
    EXPECT_NE(gSound.playSfx(&user, c.reference), 0u) << c.reference;
    ASSERT_EQ(gStarts.size(), 1u) << c.reference;
    const SStart& s = gStarts[0];
    EXPECT_TRUE(c.names.count(s.name)) << c.reference << " -> " << s.name;
    EXPECT_FLOAT_EQ(s.vol, c.vol) << c.reference;
    EXPECT_FLOAT_EQ(s.freq, c.freq) << c.reference;
    EXPECT_EQ(s.flags, kSfxNotSpatialised) << c.reference;
    const uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(&user));
    EXPECT_EQ(s.user[0], uint32_t(key));
    EXPECT_EQ(s.user[1], uint32_t(key >> 32));
  }
  EXPECT_NE(log().find("SOUND: **WARNING** No sound files found matching 'shot0-a.wav'\n"), std::string::npos);
  // Positioned plays are spatialised.
  gStarts.clear();
  CVector at(1, 2, 3);
  EXPECT_NE(gSound.playSfxAt(&user, "beep-01", &at), 0u);
  EXPECT_EQ(gStarts.at(0).flags, 0);
}

TEST_F(SfxStrings, EveryVariantOfARandomNameComesUp) {
  std::set<std::string> seen;
  for (int i = 0; i < 40; i++) {
    gStarts.clear();
    gSound.playSfx(nullptr, "bodyhit-bullet?");
    seen.insert(gStarts.at(0).name);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"bodyhit-bullet1", "bodyhit-bullet2"}));
}

// When a sound starts can hang on the device's clock and on what the map and the menus play: the
// pick of a sample, one name or several, never moves the game's random sequence.
TEST_F(SfxStrings, PicksLeaveTheGamesRandomSequenceAlone) {
  seedRandom(11);
  const int first = randomDraw(), second = randomDraw();
  seedRandom(11);
  EXPECT_EQ(randomDraw(), first);
  for (const char* reference : {"beep-01", "bodyhit-bullet?", "gun[1,9]"}) EXPECT_NE(gSound.playSfx(nullptr, reference), 0u);
  char name[64];
  gSound.pickSample(name, "gun?");
  EXPECT_EQ(randomDraw(), second);
}

TEST_F(SfxStrings, NothingStartsForWildcardsMissingNamesOrMutedSound) {
  EXPECT_EQ(gSound.playSfx(nullptr, "?x"), 0u);
  EXPECT_NE(log().find("SOUND: **ERROR** Can't start a wav string with a wildcard: '?x.wav'\n"), std::string::npos);
  EXPECT_EQ(gSound.playSfx(nullptr, "nothing-here"), 0u);
  EXPECT_NE(log().find("No sound files found matching 'nothing-here.wav'"), std::string::npos);
  EXPECT_EQ(gSound.playSfx(nullptr, ""), 0u);
  EXPECT_EQ(gSound.playSfx(nullptr, nullptr), 0u);
  muteSound(true);
  clearLog();
  EXPECT_EQ(gSound.playSfx(nullptr, "beep-01"), 0u);
  EXPECT_EQ(gSound.playSfx(nullptr, "?x"), 0u);
  EXPECT_EQ(log(), "");
  EXPECT_TRUE(gStarts.empty());
}

TEST_F(SfxStrings, BadStringsAreFatal) {
  const std::string longName(100, 'a');
  for (std::string bad : std::vector<std::string>{"gun[3,1]", "gun[1]", "gun[1,x]", "beep-01 @-1", "beep-01 *0", "beep-01 @", "beep-01 #",
                          "beep-01 @0.5x", longName})
    EXPECT_DEATH(gSound.playSfx(nullptr, bad.c_str()), "Invalid sfx string") << bad;
}

TEST_F(SfxStrings, SampleLengthsAndPicks) {
  EXPECT_NEAR(gSound.getSampleLength("beep-01 @ 0.5"), 64.0 / 22050, 1e-6);
  EXPECT_FLOAT_EQ(gSound.getSampleLength("unknown"), -1.0f);
  char name[64];
  gSound.pickSample(name, "gun?");
  EXPECT_TRUE(std::string(name) == "gun1" || std::string(name) == "gun7") << name;
  gSound.pickSample(name, "zzz*");
  EXPECT_STREQ(name, "");
  char found[kMaxSamplesMatching][64];
  EXPECT_EQ(findSamplesMatching("sound\\GUN*.wav", found), 3);
}

// ---- Channels, listener, reverb.
TEST_F(GameSound, ChannelsFollowEffectsAndMusic) {
  setSfxChannelVol(kSoundChannelEffects, 0.335f);
  setSfxChannelVol(kSoundChannelMusic, 0.2f);
  gSound.music.loopFadeVolume = 0.5f;
  gSound.updateChannelVolumes();
  EXPECT_FLOAT_EQ(getSfxChannelVol(kSoundChannelSpeech), 0.335f * 7.0f + 0.25f);
  EXPECT_FLOAT_EQ(getSfxChannelVol(kSoundChannelLevelLoop), 0.1f);
  EXPECT_FLOAT_EQ(getSfxChannelVol(kSoundChannelInterface), 0.335f);
  EXPECT_TRUE(isSfxChannelEnabled(kSoundChannelLevelLoop));
  enableSfxChannel(kSoundChannelMusic, false);
  gSound.updateChannelVolumes();
  EXPECT_FALSE(isSfxChannelEnabled(kSoundChannelLevelLoop));
}

TEST_F(GameSound, ListenerRidesAboveTheHeroWithTheRoomsReverb) {
  ReverbDevice device;
  gSoundDevice = &device;
  const int expected[] = {13, 3, 8, 16, 20, 0, 0};
  const int types[] = {0, 1, 2, 3, 4, 5, -1};
  for (int i = 0; i < 7; i++) {
    gRoomType = types[i];
    gHeroPos = CVector(float(i), 1, 2);
    gSound.updateListener();
    ASSERT_EQ(device.reverbs.size(), size_t(i + 1));
    EXPECT_EQ(device.reverbs.back(), expected[i]) << "room type " << types[i];
  }
  EXPECT_FLOAT_EQ(gListeners[0].pos[1], 6.0f);
  EXPECT_FLOAT_EQ(gListeners[0].pos[2], -2.0f);
  // A move under 0.0001 changes nothing; without a hero nothing happens at all.
  gHeroPos.x += 0.00005f;
  gRoomType = 1;
  gSound.updateListener();
  EXPECT_EQ(device.reverbs.size(), 7u);
  EXPECT_FLOAT_EQ(gListeners[0].pos[0], 6.0f);
  gHasHero = false;
  gHeroPos.x += 10.0f;
  gSound.updateListener();
  EXPECT_EQ(device.reverbs.size(), 7u);
  gSoundDevice = nullptr;
}

TEST_F(GameSound, ReverbPresets) {
  EXPECT_EQ(gSound.numReverbPresets(), 27);
  EXPECT_STREQ(gSound.reverbPresetName(26), "PSYCHOTIC");
  EXPECT_STREQ(gSound.reverbPresetName(27), "????");
  gSound.setReverbPreset(11);
  EXPECT_FLOAT_EQ(gSound.state.reverb[1], 10.0f);
  EXPECT_DEATH(gSound.setReverbPreset(27), "CSound::setReverbPreset - invalid index");
}

TEST(GameSoundLevels, LevelIndexAndTracks) {
  EXPECT_EQ(levelIndexOfRootName("1_demo"), 0);
  EXPECT_EQ(levelIndexOfRootName("10_end"), 9);
  EXPECT_EQ(levelIndexOfRootName("11_x"), -1);
  EXPECT_EQ(levelIndexOfRootName("DEMO"), -1);
  EXPECT_STREQ(gSound.ambientMusicName(4), "music_AMB_L05.wav");
  EXPECT_STREQ(gSound.combatMusicName(8), "music_HVY_L04.wav");
  EXPECT_STREQ(gSound.ambientMusicName(-1), "music_AMB_L02.wav");
}

// ---- The music with real voices, mixed into the capture device.
class Music : public GameSound {
 protected:
  Music() {
    for (const char* n : {"music_AMB_L01", "music_HVY_L01", "stinger-01", "stinger-02", "beep-01",
                          "footstep-str-0-mt-1", "footstep-str-0-ct-1", "hero-wd-1", "hum-loop"})
      addSound(n, 4410, 0.2f, 440.0f, std::string(n).rfind("music", 0) == 0 || std::string(n) == "hum-loop" ? 1 : 0);
    loadTable();
    gGame.dt = 0.1f;
    gFrameTicks = 6554;  // the ramps' 0.1 s
  }
  std::string voiceName(uint32_t handle) {
    SfxSlot* v = getSfxSlot(handle, false);
    return v && v->sample ? v->sample->name : "";
  }
  float voiceVolume(uint32_t handle) {
    SfxOptions o;
    return getSfxOptions(handle, &o) ? o.vol : -1.0f;
  }
  // Updates until the state changes; the seconds it took.
  float runUntilStateChanges(float limit = 60.0f) {
    int state = gSound.music.state;
    float t = 0;
    while (gSound.music.state == state && t < limit) {
      gSound.update();
      t += gGame.dt;
    }
    return t;
  }
  SCaptureSound captureSound{work};
  // A sample that is not resident streams in through the background reader, as the game's does:
  // without one its voice ends at the output's first poll.
  testutil::StandInReader reader;
};

TEST_F(Music, AShotWithCharactersNearStartsCombatUntilItDiesAway) {
  gSound.setLevelLoop("music_AMB_L01.wav");
  gSound.stopMusic();
  EXPECT_EQ(gSound.music.state, 0);
  EXPECT_EQ(gSound.music.previousState, 6);
  gSound.startLevel(false);
  gSound.pauseGameSounds(false);
  ASSERT_TRUE(isSoundOutputActive());
  EXPECT_EQ(voiceName(gSound.music.loopHandle), "music_AMB_L01");
  EXPECT_FLOAT_EQ(voiceVolume(gSound.music.loopHandle), 1.2f);
  // Two characters near (entry 0 is never counted), seen at the 15th update.
  gNear = {1.0f, 100.0f, 200.0f, 300.0f};
  for (int i = 0; i < 15; i++) gSound.update();
  EXPECT_EQ(gSound.music.nearCount, 2);
  EXPECT_EQ(gSound.music.state, 0);
  gGun.ammo = 49;  // one round gone from the same weapon
  gSound.update();
  EXPECT_EQ(gSound.music.state, 1);
  EXPECT_EQ(voiceName(gSound.music.musicHandle), "music_HVY_L01");
  gSound.update();
  EXPECT_FLOAT_EQ(voiceVolume(gSound.music.musicHandle), 3.0f);
  EXPECT_FLOAT_EQ(gSound.music.levelLoopVolume, 0.0f);
  gNear.clear();
  // 10 s of combat, 6 s of tail, 6 + 6 s of fade, 15 s of silence, then ambience again.
  const float expected[] = {10, 6, 6, 6, 15};
  const int next[] = {2, 4, 5, 6, 0};
  for (int i = 0; i < 5; i++) {
    EXPECT_NEAR(runUntilStateChanges(), expected[i], 0.25f) << "state " << i;
    EXPECT_EQ(gSound.music.state, next[i]);
  }
  EXPECT_EQ(gSound.music.musicName[0], 0);
  EXPECT_FALSE(isSfxActive(gSound.music.musicHandle));
  EXPECT_FLOAT_EQ(gSound.music.levelLoopVolume, gSound.music.loopVolume);
}

TEST_F(Music, EndOfCombatHalvesThenFadesThenFallsSilent) {
  gSound.startLevel(false);
  gSound.pauseGameSounds(false);
  gSound.stopMusic();
  gSound.startCombatMusic();
  gSound.update();
  EXPECT_EQ(gSound.music.state, 3);
  EXPECT_EQ(voiceName(gSound.music.musicHandle), "music_HVY_L01");
  for (int i = 0; i < 50; i++) gSound.update();  // held in renewed combat while requested
  EXPECT_EQ(gSound.music.state, 3);
  EXPECT_FLOAT_EQ(gSound.music.musicVolume, 3.0f);
  gSound.endCombatMusic();
  gSound.update();
  EXPECT_EQ(gSound.music.state, 4);
  float t = 0;
  for (; gSound.music.state == 4; t += 0.1f) {
    EXPECT_FLOAT_EQ(gSound.music.musicVolume, 1.5f);
    gSound.update();
  }
  EXPECT_NEAR(t, 6.0f, 0.25f);
  gSound.update();
  gSound.update();  // a restarted ramp sits out its first frame
  EXPECT_LT(gSound.music.musicVolume, 1.5f);
  EXPECT_NEAR(runUntilStateChanges(), 6.0f - 0.2f, 0.25f);
  EXPECT_EQ(gSound.music.state, 6);
  EXPECT_NEAR(runUntilStateChanges(), 15.0f, 0.25f);
  EXPECT_EQ(gSound.music.state, 0);
}

TEST_F(Music, StingersComeFourSecondsAfterTheLastAndStopMusicSilencesThem) {
  gSound.startLevel(false);
  gSound.pauseGameSounds(false);
  gSound.stopMusic();
  float t = 0;
  while (!isSfxActive(gSound.music.stingerHandle) && t < 10) {
    gSound.update();
    t += 0.1f;
  }
  EXPECT_NEAR(t, 4.1f, 0.25f);
  const std::string first = voiceName(gSound.music.stingerHandle);
  EXPECT_TRUE(first == "stinger-01" || first == "stinger-02") << first;
  for (int i = 0; i < 60; i++) gSound.update();  // still playing: no other one
  const uint32_t playing = gSound.music.stingerHandle;
  EXPECT_TRUE(isSfxActive(playing));
  stopSfx(playing);  // it ends
  t = 0;
  while (gSound.music.stingerHandle == playing && t < 10) {
    gSound.update();
    t += 0.1f;
  }
  EXPECT_NEAR(t, 4.1f, 0.25f);
  for (int i = 0; i < 5; i++) gSound.update();
  gSound.setMusic("music_HVY_L01.wav");
  ASSERT_TRUE(isSfxActive(gSound.music.musicHandle));
  gSound.stopMusic();
  EXPECT_FALSE(isSfxActive(gSound.music.stingerHandle));
  EXPECT_FALSE(isSfxActive(gSound.music.musicHandle));
  EXPECT_EQ(gSound.music.musicName[0], 0);
  EXPECT_EQ(gSound.music.state, 0);
  EXPECT_FLOAT_EQ(gSound.music.levelLoopVolume, gSound.music.loopVolume);
}

TEST_F(Music, PauseKeepsMusicAndLoopAndResumeRestartsTheLoop) {
  gSound.setLevelLoop("music_AMB_L01.wav");
  gSound.startLevel(false);
  gSound.pauseGameSounds(false);
  gSound.stopMusic();
  gSound.setMusic("music_HVY_L01.wav");
  uint32_t effect = gSound.playSfx(nullptr, "beep-01");
  ASSERT_TRUE(isSfxActive(effect));
  gSound.pauseGameSounds(true);
  EXPECT_FALSE(isSfxActive(effect));
  EXPECT_TRUE(isSfxActive(gSound.music.musicHandle));
  EXPECT_TRUE(isSfxActive(gSound.music.loopHandle));
  EXPECT_EQ(gSound.music.levelRunning, 0);
  stopSfx(gSound.music.loopHandle);
  gSound.music.loopVolume = 0.9f;
  gSound.pauseGameSounds(false);
  EXPECT_EQ(gSound.music.levelRunning, 1);
  ASSERT_TRUE(isSfxActive(gSound.music.loopHandle));
  EXPECT_FLOAT_EQ(voiceVolume(gSound.music.loopHandle), 0.9f);
  // The wind never starts: nothing raises its target.
  for (int i = 0; i < 10; i++) gSound.update();
  EXPECT_EQ(gSound.music.windHandle, 0u);
}

// ---- The music as the game links it: hero 0's gun, the set pass's list of characters near him,
// the event list's looping sounds and the spawn triggers' ambient sounds.
class LinkedMusic : public Music {
 protected:
  LinkedMusic() {
    resetSoundWorld();
    linkSoundWorld();  // as start-up links it
    snprintf(gMissionState.rootName, sizeof gMissionState.rootName, "1_demo");
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
    newFrame();
  }
  ~LinkedMusic() override {
    newFrame();
    gHeroes = SHeroTable();
    gMissionState.rootName[0] = 0;
    gEventList.reset();
  }
  // The set pass starts its list afresh each frame, then tracks the hero and the characters awake.
  static void newFrame() {
    for (STrackedCharacter& t : gOrvexSet.tracked) t = {nullptr, 0};
    gOrvexSet.trackedCount = 0;
  }
  void trackCrowd(int count) {
    newFrame();
    gOrvexSet.trackCharacter(&hero);
    for (int i = 0; i < count; i++) {
      crowd[i].position = CVector(2.0f + float(i), 0, 3.0f);
      gOrvexSet.trackCharacter(&crowd[i]);
    }
  }
  void startLevel() {
    gSound.setLevelLoop("music_AMB_L01.wav");
    gSound.stopMusic();
    gSound.startLevel(false);
    gSound.pauseGameSounds(false);
    ASSERT_TRUE(isSoundOutputActive());
  }
  CMainCharacter hero;
  CCharacter crowd[6];
};

TEST_F(LinkedMusic, TheHerosShotWithACrowdNearBringsInTheCombatTrackAndACrowdHoldsIt) {
  startLevel();
  trackCrowd(2);
  for (int i = 0; i < 15; i++) gSound.update();
  EXPECT_EQ(gSound.music.nearCount, 2);
  CGun* gun = hero.getGun(hero.getCurrentWeaponIndex());
  ASSERT_NE(gun, nullptr);
  gun->ammoCount--;  // a round fired
  gSound.update();
  ASSERT_EQ(gSound.music.state, 1);
  EXPECT_EQ(voiceName(gSound.music.musicHandle), "music_HVY_L01");
  // Five near hold the combat past its 10 s.
  trackCrowd(5);
  EXPECT_GE(runUntilStateChanges(20.0f), 20.0f);
  EXPECT_EQ(gSound.music.state, 1);
  // With the crowd gone the combat dies away into its tail.
  trackCrowd(0);
  EXPECT_LT(runUntilStateChanges(20.0f), 20.0f);
  EXPECT_EQ(gSound.music.state, 2);
}

TEST_F(LinkedMusic, TheScriptsLoopingSoundPlaysAgainAfterAPause) {
  startLevel();
  ASSERT_EQ(gEventList.execute("playSfx(hum-loop, hum)"), 1);
  ASSERT_EQ(gEventList.sfxHandleCount, 1);
  ASSERT_TRUE(isSfxActive(gEventList.sfxHandles[0].handle));
  gSound.pauseGameSounds(true);  // an in-game menu
  EXPECT_FALSE(isSfxActive(gEventList.sfxHandles[0].handle));
  gSound.pauseGameSounds(false);
  ASSERT_EQ(gEventList.sfxHandleCount, 1);
  EXPECT_TRUE(isSfxActive(gEventList.sfxHandles[0].handle));
}

TEST_F(LinkedMusic, ASpawnTriggersAmbientSoundQuietensTheLevelLoopWhileTheHeroIsNear) {
  startLevel();
  CSpawnTrigger trigger;
  snprintf(trigger.wavName, sizeof trigger.wavName, "beep-01");
  char error[256] = "";
  ASSERT_TRUE(trigger.setup(error, nullptr));
  const float base = gSound.music.loopVolume;
  auto frames = [&](int count) {
    for (int i = 0; i < count; i++) {
      trigger.process(gGame.dt);
      gSound.update();
    }
  };
  frames(20);  // the hero stands at the trigger: intensity 1
  EXPECT_NEAR(gSound.music.loopVolume, base * 0.6f, 0.01f);
  // The loop voice follows one update behind.
  EXPECT_LT(gSound.music.levelLoopVolume, base * 0.65f);
  hero.position = CVector(60, 0, 0);  // out of the sound's 45 units: the loop creeps back
  frames(10);
  EXPECT_NEAR(gSound.music.loopVolume, base * 0.8f, 0.01f);
}

TEST_F(Music, LevelCallsPlayTheAmbienceOfTheLevel) {
  startLevelSounds("1_demo");
  stepLevelSounds();
  EXPECT_EQ(voiceName(gSound.music.loopHandle), "music_AMB_L01");
  EXPECT_EQ(gSound.music.state, 0);
  stopLevelSounds();
  EXPECT_EQ(gSound.music.levelRunning, 0);
}

TEST_F(Music, FrontEndMusicPlaysUnplacedOnTheMusicChannel) {
  setSfxChannelVol(kSoundChannelMusic, 0.9f);
  gSound.playFrontEndMusic("music_AMB_L01.wav");
  EXPECT_FLOAT_EQ(getSfxChannelVol(kSoundChannelMusic), 0.3f);
  ASSERT_TRUE(isSoundOutputActive());
  uint32_t h = getFirstSfx();
  ASSERT_NE(h, 0u);
  SfxOptions o;
  ASSERT_TRUE(getSfxOptions(h, &o));
  EXPECT_EQ(o.channel, kSoundChannelMusic);
  EXPECT_EQ(o.optflags & kSfxNotSpatialised, kSfxNotSpatialised);
  EXPECT_FLOAT_EQ(o.vol, 2.0f);
  EXPECT_EQ(voiceName(h), "music_AMB_L01");
}

}  // namespace

namespace {

// Footsteps share a ring of four voices: a fifth stops the oldest.
TEST_F(Music, FootstepsShareFourVoices) {
  ASSERT_TRUE(startSoundOutput());
  actortest::CTestActor walker;
  snprintf(walker.name, sizeof walker.name, "walker");
  setListenerPos(0, 0, 0);
  const CVector near(0, 0, 10), far(0, 0, 25);
  EXPECT_EQ(walker.playFootstep(far, kGroundConcrete, 1.0f, nullptr), 0u);
  EXPECT_EQ(walker.playFootstep(near, 1, 1.0f, nullptr), 0u);  // no footsteps on this ground
  std::vector<uint32_t> voices;
  for (int i = 0; i < 4; i++) {
    walker.playFootstep(near, kGroundConcrete, 0.5f, nullptr);
    voices.push_back(getFirstSfx());
    for (uint32_t h = getFirstSfx(); h; h = getNextSfx(h)) voices.back() = h;  // the newest
  }
  for (uint32_t h : voices) EXPECT_TRUE(isSfxActive(h));
  EXPECT_EQ(voiceName(voices[0]), "footstep-str-0-ct-1");
  EXPECT_FLOAT_EQ(voiceVolume(voices[0]), 0.5f);
  walker.playFootstep(near, kGroundDefault, 1.0f, "hero");  // ground 0 walks as metal; no hero-mt
  EXPECT_NE(log().find("SOUND: **Warning** 'walker' is walking on GROUND_DEFAULT\n"), std::string::npos);
  EXPECT_NE(log().find("No sound files found matching 'hero-mt-?.wav'"), std::string::npos);
  EXPECT_FALSE(isSfxActive(voices[0]));
  walker.playFootstep(near, kGroundDefault, 1.0f, nullptr);
  EXPECT_FALSE(isSfxActive(voices[1]));
  EXPECT_TRUE(isSfxActive(voices[2]));
}

// A player's locale with a decimal comma (the dialog toolkit takes it from the environment) still
// gives a footstep its volume: the sound reference is made in the C locale.
TEST_F(Music, AFootstepUnderACommaLocaleKeepsItsVolume) {
  std::string reason;
  const std::string locale = testutil::commaLocale(&reason);
  if (locale.empty()) GTEST_SKIP() << reason;
  ASSERT_TRUE(startSoundOutput());
  actortest::CTestActor walker;
  snprintf(walker.name, sizeof walker.name, "walker");
  setListenerPos(0, 0, 0);
  testutil::CCommaLocale comma(locale);
  walker.playFootstep(CVector(0, 0, 10), kGroundConcrete, 0.5f, nullptr);
  uint32_t newest = 0;
  for (uint32_t h = getFirstSfx(); h; h = getNextSfx(h)) newest = h;
  EXPECT_EQ(voiceName(newest), "footstep-str-0-ct-1");
  EXPECT_FLOAT_EQ(voiceVolume(newest), 0.5f);
}

// An actor's four sound starts: at its position or following it, at once or after the delay.
TEST_F(Music, ActorSoundsStartAtOrFollowingTheActor) {
  ASSERT_TRUE(startSoundOutput());
  actortest::CTestActor actor;
  actor.position = CVector(0, 0, 5);
  setListenerPos(0, 0, 0);
  struct SCase {
    int which;
    bool follows;
    bool delayed;  // by the half second asked; otherwise only by the sound's travel from 5 away
  };
  for (const SCase& c : {SCase{1, false, false}, SCase{2, true, false}, SCase{3, false, true}, SCase{4, true, true}}) {
    SCOPED_TRACE(c.which);
    uint32_t h = c.which == 1   ? actor.playSound("beep-01")
                 : c.which == 2 ? actor.playSound2("beep-01")
                 : c.which == 3 ? actor.playSound3("beep-01", 0.5f)
                                : actor.playSound4("beep-01", 0.5f);
    ASSERT_NE(h, 0u);
    SfxOptions o;
    ASSERT_TRUE(getSfxOptions(h, &o));
    EXPECT_EQ(o.posSource, c.follows ? static_cast<const void*>(&actor.position.x) : nullptr);
    if (c.delayed)
      EXPECT_FLOAT_EQ(o.delay, 0.5f);
    else
      EXPECT_LT(o.delay, 0.1f);
  }
  // Out of the world, none of its voices plays on (the base's answer; the test actor only counts).
  actor.COrvexActor::onSleep(0);
  for (uint32_t h = getFirstSfx(); h; h = getNextSfx(h)) EXPECT_FALSE(isSfxActive(h));
}

}  // namespace
