// The game-side sound layer: sound-reference strings turned into sound starts, the sounds of the
// game's objects, the listener on the hero with the room's reverb, the volume channels of the
// game, and the music: the level's ambience loop, the combat music and its stingers, the front
// end's music. One object, `gSound`, that holds the layer's state; it runs on the game thread and
// none of it is thread-safe.
#pragma once

#include <cstdint>

#include "core/state/chudtimer.h"
#include "engine/math/vector.h"
#include "engine/sound/sampletable.h"  // start-up registers the sample chunk handler beside init
#include "engine/sound/sndmain.h"

// The game's volume channels.
enum : int {
  kSoundChannelEffects = 0,
  kSoundChannelMusic = 1,
  kSoundChannelSpeech = 2,
  kSoundChannelLevelLoop = 3,
  kSoundChannelInterface = 4,
};

constexpr int kNumReverbPresets = 27;
constexpr int kSfxNameSize = 100;  // the name part of a sound-reference string
constexpr int kMaxSamplesMatching = 40;
constexpr int kMusicNameSize = 40;

// Module state of the game layer, readable for tests and the debug overlay.
struct SGameSoundState {
  CVector lastListenerPos{1e10f, 1e10f, 1e10f};
  float reverb[3] = {0, 0, 0};  // environment, mix and decay given to setReverb
  int32_t requestedEnvironment = 0;
  int32_t appliedEnvironment = -1;
};

struct SMusicState {
  char musicName[kMusicNameSize] = {};
  uint32_t musicHandle = 0;
  char loopName[kMusicNameSize] = {};
  uint32_t loopHandle = 0;
  int32_t levelRunning = 0;
  float loopFadeVolume = 0, loopFadeTarget = 0, loopFadeTime = 0;
  float loopVolume = 1.2f, loopVolumeBase = 1.2f;
  uint32_t windHandle = 0;
  float windLevel = 0, windTarget = 0;
  int32_t state = 6, previousState = 6;
  int32_t request = 0;  // 1 combat requested, 2 end of combat requested
  int32_t stopRequest = 0;
  int32_t nearCount = 0;
  int32_t updateCounter = 0;
  int32_t lastAmmo = 0, lastWeapon = 0;
  uint32_t stingerHandle = 0;
  bool rampsBuilt = false;
  CHUDTimer stateRamp, stingerRamp;
  float musicVolume = 0;      // last set on the music voice
  float levelLoopVolume = 0;  // last set on the level loop voice
};

class CSound {
 public:
  void init();
  // Safe when the sound system never started, and when called twice.
  void shutdown();
  // The device part of init: hardware mixing and 16-bit stereo at 44,100 Hz for a device that
  // mixes in hardware.
  void setDefaultOutputMode();
  void updateChannelVolumes();
  // Each frame of every loop: services the sound when it has no thread of its own (headless runs).
  void serviceFrame();

  // ---- Starts; each returns the sound handle, 0 when nothing started.
  // The parser behind every start: posSource, when given, is followed for the voice's life.
  uint32_t startSfxString(const void* user, const char* reference, float x, float y, float z, const float* posSource,
                          int flags);
  uint32_t playSfx(const void* user, const char* reference);
  uint32_t playSfxAt(const void* user, const char* reference, const CVector* position);
  uint32_t playSfxFollow(const void* user, const char* reference, const CVector* position);
  uint32_t playSfxDelayed(const void* user, const char* reference, float delay);
  uint32_t playSfxAtDelayed(const void* user, const char* reference, const CVector* position, float delay);
  uint32_t playSfxFollowDelayed(const void* user, const char* reference, const CVector* position, float delay);
  bool isPlaying(uint32_t handle);
  bool stopSfx(uint32_t handle);
  void stopSfxOfUser(const void* user);
  // Seconds; -1 when the sample is unknown.
  float getSampleLength(const char* reference);
  void preloadSamples(const char* pattern);
  // out holds 64 characters; empty when nothing matches.
  void pickSample(char* out, const char* pattern);
  float distanceSqToListener(const CVector& point);

  // ---- Listener, reverb, debugging
  void updateListener();
  void update();
  int numReverbPresets() { return kNumReverbPresets; }
  const char* reverbPresetName(int index);
  void setReverb(float environment, float mix, float decay);
  void setReverbPreset(int index);
  void drawDebugOverlay();

  // ---- Levels and music
  void startLevel(bool pause);
  void pauseGameSounds(bool pause);
  void stopGameSounds();
  void silenceGameChannels() { stopGameSounds(); }
  void setLevelLoop(const char* name);
  void fadeLevelLoop(float target, float seconds);
  // Starts the level loop again when its voice has ended (each frame).
  void restartLevelLoop();
  void setMusic(const char* name);
  void restartMusic();
  void startCombatMusic();
  void endCombatMusic();
  void stopMusic();
  void playFrontEndMusic(const char* name);
  const char* ambientMusicName(int levelIndex);
  const char* combatMusicName(int levelIndex);
  void raiseIntensity(float value);
  void updateMusic();

  int32_t cacheSizeKB = 0;
  float intensity = 0.0f;
  SGameSoundState state;
  SMusicState music;
  // The engine start that the game layer's starts end in: tests put a recorder here.
  uint32_t (*engineStart)(const char* name) = startSfx;

 private:
  bool started_ = false;
};
extern CSound gSound;

// The matching sample names of a pattern with "*" and "?" (file-name part only), at most
// kMaxSamplesMatching names of 64 characters; their count.
int findSamplesMatching(const char* pattern, char (*names)[64]);

// Start-up state of the layer and the music (tests).
void resetGameSoundState();
