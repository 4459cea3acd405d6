// The music side of the game sound layer: the level's ambience loop, the combat music state
// machine with its stingers, the front end's music and the level start, pause and stop.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/sound/sound.h"
#include "core/sound/soundworld.h"
#include "engine/base/fatal.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndmain.h"

namespace {

// Combat runs kCombat, kTail, kFadeA, kFadeB, kSilence and back to kAmbience; kRenewed leads into
// kCombat. The values index kStateDuration, so both must keep the same order.
enum : int32_t { kAmbience = 0, kCombat = 1, kTail = 2, kRenewed = 3, kFadeA = 4, kFadeB = 5, kSilence = 6 };
const float kStateDuration[7] = {10000.0f, 10.0f, 6.0f, 3.0f, 6.0f, 6.0f, 15.0f};
constexpr float kNearDistanceSq = 256.0f;
constexpr int kNearEntries = 6;  // entry 0 and the five looked at

// The music volume a state ends on; updateMusic glides to it from the previous state's. kTail and
// kFadeA share one target, so the volume holds between them.
float stateTarget(int state, float level) {
  switch (state) {
    case kCombat:
    case kRenewed:
      return level;
    case kTail:
    case kFadeA:
      return level * 0.5f;
    default:
      return 0.0f;
  }
}

// Any index not listed falls to row 2, so the result stays within the five-name tables.
int trackRow(int levelIndex) {
  switch (levelIndex) {
    case 0: case 9: return 0;
    case 1: case 4: return 1;
    case 3: case 7: return 3;
    case 5: case 8: return 4;
    default: return 2;
  }
}

// Names from scripts are cut to the 39 characters the music names hold.
void storeMusicName(char* to, const char* name) {
  if (strlen(name) >= size_t(kMusicNameSize))
    debugPrintf("SOUND: **WARNING** music name '%s' is cut to %d characters\n", name, kMusicNameSize - 1);
  snprintf(to, kMusicNameSize, "%s", name);
}

// levelLoopVolume is the volume last given to the voice; loopVolume is the one it returns to after
// combat.
void setLoopVolume(float volume) {
  gSound.music.levelLoopVolume = volume;
  setSfxVol(gSound.music.loopHandle, volume);
}

void setMusicVolume(float volume) {
  gSound.music.musicVolume = volume;
  setSfxVol(gSound.music.musicHandle, volume);
}

void startLoop(float volume) {
  pushSfxOptions();
  setNextSfxChannel(kSoundChannelLevelLoop);
  setNextSfxVol(volume);
  gSound.music.loopHandle = gSound.playSfx(&gSound, gSound.music.loopName);
  popSfxOptions();
  // The string's own volume (1.0) replaced the frame's: the loop is given its volume again.
  setLoopVolume(volume);
}

// Counts from the effects channel to the speech channel, so the channels between them are reset
// too and all end up enabled.
void resetGameChannels() {
  for (int c = kSoundChannelEffects; c <= kSoundChannelSpeech; c++) {
    enableSfxChannel(c, false);
    enableSfxChannel(c, true);
  }
}

void stopMusicVoice() {
  stopSfx(gSound.music.musicHandle);
  gSound.music.musicHandle = 0;
}

}  // namespace

const char* CSound::ambientMusicName(int levelIndex) {
  // In trackRow's order, not by level number: index 1 gives row 1, which is the L05 file. The
  // combat table keeps the same order so that the two match.
  static const char* const kNames[5] = {"music_AMB_L01.wav", "music_AMB_L05.wav", "music_AMB_L02.wav",
                                        "music_AMB_L03.wav", "music_AMB_L04.wav"};
  return kNames[trackRow(levelIndex)];
}

const char* CSound::combatMusicName(int levelIndex) {
  static const char* const kNames[5] = {"music_HVY_L01.wav", "music_HVY_L05.wav", "music_HVY_L02.wav",
                                        "music_HVY_L03.wav", "music_HVY_L04.wav"};
  return kNames[trackRow(levelIndex)];
}

void CSound::restartMusic() {
  if (!isSoundOutputActive() || isSfxActive(gSound.music.musicHandle) || !gSound.music.musicName[0]) return;
  pushSfxOptions();
  setNextSfxChannel(kSoundChannelMusic);
  const bool loud = strcasecmp(gSound.music.musicName, "music_zelkbeatv2.wav") == 0;
  if (loud) setNextSfxVol(3.0f);
  gSound.music.musicHandle = playSfx(this, gSound.music.musicName);
  popSfxOptions();
  if (loud) setMusicVolume(3.0f);  // over the string's own volume
}

void CSound::setMusic(const char* name) {
  if (!name) name = "";
  if (strcasecmp(name, gSound.music.musicName) != 0) {
    stopMusicVoice();
    storeMusicName(gSound.music.musicName, name);
  }
  restartMusic();
}

// updateMusic leaves this request set, so the combat music holds until endCombatMusic or stopMusic
// replaces it.
void CSound::startCombatMusic() { gSound.music.request = 1; }

void CSound::endCombatMusic() { gSound.music.request = 2; }

// Runs the update at once so that the stop takes effect within the call; clearing the request
// keeps held combat from starting again.
void CSound::stopMusic() {
  gSound.music.stopRequest = 1;
  gSound.music.request = 0;
  updateMusic();
}

void CSound::setLevelLoop(const char* name) {
  if (!name) name = "";
  stopSfx(gSound.music.loopHandle);
  gSound.music.loopHandle = 0;
  storeMusicName(gSound.music.loopName, name);
  // While the level isn't running only the name is kept; pauseGameSounds(false) starts the loop
  // later.
  if (gSound.music.levelRunning && gSound.music.loopName[0]) startLoop(2.0f);
}

void CSound::restartLevelLoop() {
  if (!gSound.music.loopName[0] || isSfxActive(gSound.music.loopHandle)) return;
  stopSfx(gSound.music.loopHandle);
  gSound.music.loopHandle = 0;
  if (gSound.music.levelRunning) startLoop(2.0f);
}

void CSound::fadeLevelLoop(float target, float seconds) {
  gSound.music.loopFadeTarget = target;
  gSound.music.loopFadeTime = seconds;
}

void CSound::startLevel(bool pause) {
  gSound.music.levelRunning = 0;
  resetGameChannels();
  gSound.music.windLevel = gSound.music.windTarget = 0.0f;
  gSound.state.lastListenerPos = CVector(1e10f, 1e10f, 1e10f);  // the next update moves the listener
  setListenerVel(0, 0, 0);
  updateListener();
  if (!isSoundOutputActive()) {
    setSoundReverb(int(gSound.state.reverb[0]), gSound.state.reverb[1], gSound.state.reverb[2]);
    startSoundOutput();
  } else {
    pauseGameSounds(pause);
  }
}

void CSound::pauseGameSounds(bool pause) {
  if (pause) {
    enableSfxChannel(kSoundChannelEffects, false);
    enableSfxChannel(kSoundChannelSpeech, false);
    // Cleared first, so that updateMusic uses the level of 0.75 instead of 3.
    gSound.music.levelRunning = 0;
    updateMusic();
  } else {
    // startLevel calls back here only when the output is already active, so the two don't call
    // each other endlessly.
    if (!isSoundOutputActive()) startLevel(false);
    enableSfxChannel(kSoundChannelEffects, true);
    enableSfxChannel(kSoundChannelSpeech, true);
    gSoundWorld.restartLoopingSfx();
    gSound.music.levelRunning = 1;
    if (gSound.music.loopName[0] && !isSfxActive(gSound.music.loopHandle)) {
      gSound.music.loopFadeVolume = gSound.music.loopFadeTarget = 1.0f;
      gSound.music.loopFadeTime = 0.0f;
      startLoop(gSound.music.loopVolume);
    }
  }
  updateChannelVolumes();
  restartMusic();
}

void CSound::stopGameSounds() {
  gSound.music.levelRunning = 0;
  resetGameChannels();
}

void CSound::playFrontEndMusic(const char* name) {
  resetSampleCache();
  // Only lowers the volumes: 0.8 becomes 0.3, while 0.2 stays. This happens even when the sound is
  // muted.
  setSfxChannelVol(kSoundChannelMusic, std::min(getSfxChannelVol(kSoundChannelMusic), 0.3f));
  setSfxChannelVol(kSoundChannelEffects, std::min(getSfxChannelVol(kSoundChannelEffects), 0.5f));
  if (isSoundMuted()) return;
  gSound.music.levelRunning = 0;
  resetGameChannels();
  setSoundReverb(0, 0.0f, 0.0f);
  setListenerPos(0, 0, 0);
  setListenerOrient(1, 0, 0, 0, 1, 0, 0, 0, 1);
  setListenerVel(0, 0, 0);
  if (!isSoundOutputActive()) startSoundOutput();
  pushSfxOptions();
  setNextSfxChannel(kSoundChannelMusic);
  setNextSfxOptFlags(kSfxNotSpatialised);
  setNextSfxVol(2.0f);
  gSound.engineStart(name && name[0] ? name : "music_splash-44.wav");
  popSfxOptions();
}

// One step of the music: counts nearby characters, blends the volume, handles the requests, plays
// stingers, then lets the state switch and the renewal rule choose the next state. A change of
// state sets done, and the ramp then restarts at the end with the new state's time. stopMusic and
// pauseGameSounds(true) call it too, which also moves the ramps on.
void CSound::updateMusic() {
  SMusicState& m = gSound.music;
  if (!m.rampsBuilt) {
    m.stateRamp.set(0.0f, 15.0f, 1.0f, CHUDTimer::kOnce);
    m.stingerRamp.set(0.0f, 15.0f, 1.0f, CHUDTimer::kOnce);
    m.rampsBuilt = true;
  }
  m.stingerRamp.end = 4.0f;

  if (++m.updateCounter >= 15) {
    m.updateCounter = 0;
    if (!m.stopRequest) {
      float distances[kNearEntries];
      int count = std::min(gSoundWorld.getAwakeCharacters(distances, kNearEntries), kNearEntries);
      m.nearCount = 0;
      // Skips entry 0 and counts those nearer than 16 units (256 is 16 squared). At most 5 can
      // count, so more than 4 below means all five.
      for (int i = 1; i < count; i++)
        if (distances[i] < kNearDistanceSq) m.nearCount++;
    }
  }

  const float level = m.levelRunning ? 3.0f : 0.75f;
  m.stateRamp.end = kStateDuration[m.state];
  m.stateRamp.update();
  float progress = m.stateRamp.value / m.stateRamp.end;
  bool done = m.stateRamp.value >= m.stateRamp.end;
  auto goTo = [&](int state) {
    m.previousState = m.state;
    m.state = state;
    done = true;
  };
  auto setCombatTrack = [&]() {
    const char* track = combatMusicName(gSoundWorld.getLevelIndex());
    if (strcasecmp(track, m.musicName) != 0) {
      stopMusicVoice();
      storeMusicName(m.musicName, track);
    }
    restartMusic();
  };

  // The end of combat enters the first half of the fade afresh: its 6 s run from here.
  bool endRequested = false;
  if (m.request == 2) {
    // Both states aim at half volume, so the old state's progress doesn't matter. endRequested
    // stops the switch from using this done to move straight on to kFadeB.
    m.previousState = kTail;
    m.state = kFadeA;
    m.request = 0;
    done = true;
    endRequested = true;
  }
  // Halfway from kCombat to kTail at level 3 this gives 3 + (1.5 - 3) * 0.5 = 2.25.
  setMusicVolume(stateTarget(m.previousState, level) +
                 (stateTarget(m.state, level) - stateTarget(m.previousState, level)) * progress);
  // With done set, the kSilence case below runs in this same call: it stops the music voice, drops
  // the name, restores the loop and moves on to kAmbience.
  if (m.stopRequest) {
    m.state = m.previousState = kSilence;
    setLoopVolume(0.0f);
    setMusicVolume(0.0f);
    stopSfx(m.stingerHandle);
    m.stingerHandle = 0;
    m.stopRequest = 0;
    done = true;
  }

  // Between combats a stinger now and then: 4 s after the last one ended.
  if (m.state == kAmbience || m.state == kSilence) {
    if (isSfxActive(m.stingerHandle)) {
      m.stingerRamp.restart(false);
    } else {
      m.stingerRamp.update();
      if (m.stingerRamp.value >= m.stingerRamp.end) {
        pushSfxOptions();
        setNextSfxChannel(kSoundChannelEffects);
        m.stingerHandle = playSfx(this, "stinger-?? @ 1.0");
        popSfxOptions();
      }
    }
  }

  switch (m.state) {
    case kAmbience: {
      SHeroGunState gun;
      if (gSoundWorld.getHeroGun(&gun)) {
        // Less ammo counts as a shot only with the same weapon, as a switch of weapon can also
        // lower the number.
        bool fired = (gun.ammo < m.lastAmmo && gun.weapon == m.lastWeapon) || gun.firing;
        m.lastAmmo = gun.ammo;
        m.lastWeapon = gun.weapon;
        if (m.nearCount > 1 && fired) {
          setCombatTrack();
          setLoopVolume(0.0f);
          goTo(kCombat);
        }
      }
      setLoopVolume(m.loopVolume);
      break;
    }
    case kCombat:
      setMusicVolume(level);
      setLoopVolume(0.0f);
      // With five near, the ramp is held at 5 of its 10 seconds, so combat lasts about 5 more once
      // they thin out.
      if (m.nearCount > 4 && m.stateRamp.value > m.stateRamp.end * 0.5f) {
        m.stateRamp.value = m.stateRamp.end * 0.5f;
        done = false;
      } else if (done) {
        goTo(kTail);
        setLoopVolume(m.loopVolume);
      }
      break;
    case kTail:
      if (done) goTo(kFadeA);
      break;
    case kRenewed:
      if (done) goTo(kCombat);
      break;
    case kFadeA:
      if (done && !endRequested) goTo(kFadeB);
      break;
    case kFadeB:
      if (done) {
        goTo(kSilence);
        // Gives the loop the share the music has left: all of loopVolume at music volume 0, half
        // of it at 1.5 of 3.
        setLoopVolume((level - m.musicVolume) * m.loopVolume / level);
      }
      break;
    case kSilence:
      if (done) goTo(kAmbience);
      if (m.musicName[0]) stopMusicVoice();
      // Without a name restartMusic can't bring the track back.
      m.musicName[0] = 0;
      setLoopVolume(m.loopVolume);
      break;
    default:
      break;
  }

  // Four or more near bring combat back without a shot; from kTail the volume rises from 1.5 to 3
  // over 3 s while the level runs.
  if ((m.nearCount > 3 && (m.state == kTail || m.state == kFadeA || m.state == kFadeB)) ||
      (m.request == 1 && m.state != kCombat)) {
    goTo(kRenewed);
    setCombatTrack();
  }
  // Restarting on each update keeps a requested combat from timing out.
  if (m.request == 1) m.stateRamp.restart(false);
  if (done) {
    m.stateRamp.end = kStateDuration[m.state];
    m.stateRamp.restart(false);
  }
}
