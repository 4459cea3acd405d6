/*
 * Brings the sound engine up and down and runs the game's per-frame sound work. init chooses
 * threaded or frame-serviced sound, loads the sample tables and sets the base volumes, from which
 * updateChannelVolumes derives the others. After that, update runs once a frame under the sound
 * lock: it places the listener and its reverb, moves the wind and loop fades, refreshes the
 * volumes, then lets the music code act. The intensity gathered since the previous update lowers
 * the level loop and is then cleared.
 */
#include "core/sound/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/sound/soundworld.h"
#include "core/state/dfont.h"
#include "core/state/frametime.h"
#include "core/state/headlesssteps.h"
#include "core/state/game.h"
#include "engine/base/fatal.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/math/dirmat.h"
#include "engine/math/random.h"
#include "engine/sound/asyncread.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sampletable.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"
#include "platform/window/msgbox.h"
#include "wincore/snddevices.h"
#include "wincore/wasyncio.h"
#include "wincore/winrun.h"

// Many methods name gSound directly instead of using their own object, so a second CSound would
// still change this one's state.
CSound gSound;

namespace {

constexpr float kVolumeScale = 0.67f;
constexpr int kDebugTextX = 8, kDebugTextY = 8;

struct SReverbPreset {
  const char* name;
  float values[3];
};

// Row order is the preset index. A row fewer than kNumReverbPresets would leave a null name at the
// end.
const SReverbPreset kReverbPresets[kNumReverbPresets] = {
    {"OFF", {0.0f, 0.0f, 0.0f}},
    {"GENERIC", {0.5f, 1.493f, 0.5f}},
    {"PADDEDCELL", {0.25f, 0.1f, 0.0f}},
    {"ROOM", {0.417f, 0.4f, 0.666f}},
    {"BATHROOM", {0.653f, 1.499f, 0.166f}},
    {"LIVINGROOM", {0.208f, 0.478f, 0.0f}},
    {"STONEROOM", {0.5f, 2.309f, 0.888f}},
    {"AUDITORIUM", {0.403f, 4.279f, 0.5f}},
    {"CONCERTHALL", {0.5f, 3.961f, 0.5f}},
    {"CAVE", {0.5f, 2.886f, 1.304f}},
    {"ARENA", {0.361f, 7.284f, 0.332f}},
    {"HANGAR", {0.5f, 10.0f, 0.3f}},
    {"CARPETEDHALLWAY", {0.153f, 0.259f, 2.0f}},
    {"HALLWAY", {0.361f, 1.493f, 0.0f}},
    {"STONECORRIDOR", {0.444f, 2.697f, 0.638f}},
    {"ALLEY", {0.25f, 1.752f, 0.776f}},
    {"FOREST", {0.111f, 3.145f, 0.472f}},
    {"CITY", {0.111f, 2.767f, 0.224f}},
    {"MOUNTAINS", {0.194f, 7.841f, 0.472f}},
    {"QUARRY", {1.0f, 1.499f, 0.5f}},
    {"PLAIN", {0.097f, 2.767f, 0.224f}},
    {"PARKINGLOT", {0.208f, 1.652f, 1.5f}},
    {"SEWERPIPE", {0.652f, 2.886f, 0.25f}},
    {"UNDERWATER", {1.0f, 1.499f, 0.0f}},
    {"DRUGGED", {0.875f, 8.392f, 1.388f}},
    {"DIZZY", {0.139f, 17.234f, 0.666f}},
    {"PSYCHOTIC", {0.486f, 7.563f, 0.806f}},
};

// Room type -> reverb environment: hallway, room, concert hall, forest, plain.
int environmentOfRoomType(int roomType) {
  // The numbers agree with row numbers in kReverbPresets, counted from 0: 13 is HALLWAY. The -1
  // for a point outside every room gives environment 0.
  static const int kEnvironments[5] = {13, 3, 8, 16, 20};
  return roomType >= 0 && roomType < 5 ? kEnvironments[roomType] : 0;
}

}  // namespace

// Forgets the voice handles without stopping their voices. The far-off listener position and the
// applied environment of -1 make the next update send both again; engineStart and the cache size
// stay as they are.
void resetGameSoundState() {
  gSound.state = SGameSoundState();
  gSound.music = SMusicState();
  gSound.intensity = 0.0f;
}

void CSound::init() {
  // The sample streams read through the background file reader. A headless run is a test or a
  // replay and must play alike every time: its sound runs on the headless clock without a thread
  // of its own, serviced once a frame, a frame's sound at a time, and its streams read at once.
  static const SAsyncReadFunctions reader = {queueAsyncRead, getAsyncReadState, releaseAsyncRead};
  static const SAsyncReadFunctions readerAtOnce = {queueImmediateRead, getAsyncReadState, releaseAsyncRead};
  const bool headless = plat::headless();
  // The reader, clock and thread choice are all made before initSound brings the engine up.
  setAsyncReadFunctions(headless ? &readerAtOnce : &reader);
  setSoundTimer(headless ? readHeadlessClock : readTimer);
  setSoundThreadless(headless, longestHeadlessStepTicks(runHeadlessSteps()));
  registerSoundDevices();  // start-up has listed them for the settings; listing again keeps them
  initSound();
  cacheSizeKB = 8192;
  setNumberOfSfxChannels(3);
  setSampleCacheSize(cacheSizeKB * 1024, cacheSizeKB * 1024);
  for (int c = 0; c < kNumSfxChannels; c++) setSfxChannelFreq(c, 1.0f);
  loadSampleTable("samplelist.txt");
  loadSampleTable("localized_samplelist.txt");
  setDefaultOutputMode();
  // The effects channel starts at 0.5 * 0.67 = 0.335 and the music channel at 0.3 * 0.67 = 0.201.
  setSfxChannelVol(kSoundChannelEffects, 0.5f * kVolumeScale);
  setSfxChannelVol(kSoundChannelMusic, 0.3f * kVolumeScale);
  // Needs the two volumes above, as it computes the speech, interface and level loop channels from
  // them.
  updateChannelVolumes();
  started_ = true;
}

void CSound::serviceFrame() {
  // With a sound thread running this does nothing, so every loop may call it without checking.
  if (isSoundThreadless()) pollSound();
}

void CSound::setDefaultOutputMode() {
  openSoundDevice();
  int selected = getSelectedSoundDevice();
  // From here on, each early return leaves the device open in the mode it already has.
  if (selected < 0 || selected >= getNumSoundDevices()) return;
  SoundDeviceInfo info;
  getSoundDeviceInfo(selected, &info);
  if (info.level <= 0) return;
  if (getHwSoundMixing() == 0) {
    // Hardware mixing can change only while no device is open.
    closeSoundDevice();
    enableHwSoundMixing(1);
    openSoundDevice();
  }
  setSoundOutputMode(16, 2, 44100);
}

void CSound::shutdown() {
  if (!started_) return;
  shutdownSound();
  started_ = false;
}

// Call this after changing the effects or music volume. Effects at 0.335 put speech at 0.335 * 7 +
// 0.25 = 2.595, and even effects at 0 leave speech at 0.25. The level loop is the music volume
// times its fade, and it is switched off together with the music channel.
void CSound::updateChannelVolumes() {
  if (isSfxChannelEnabled(kSoundChannelMusic)) {
    enableSfxChannel(kSoundChannelLevelLoop, true);
    setSfxChannelVol(kSoundChannelLevelLoop, getSfxChannelVol(kSoundChannelMusic) * gSound.music.loopFadeVolume);
  } else {
    enableSfxChannel(kSoundChannelLevelLoop, false);
  }
  setSfxChannelVol(kSoundChannelSpeech, getSfxChannelVol(kSoundChannelEffects) * 7.0f + 0.25f);
  setSfxChannelVol(kSoundChannelInterface, getSfxChannelVol(kSoundChannelEffects));
}

// ---- Listener and reverb

void CSound::updateListener() {
  CVector hero;
  if (!gSoundWorld.getHeroPosition(&hero)) return;  // no hero 0: nothing to listen from
  // The ears sit 5 units above the hero and 4 back along z.
  CVector pos(hero.x, hero.y + 5.0f, hero.z - 4.0f);
  CVector d(pos.x - gSound.state.lastListenerPos.x, pos.y - gSound.state.lastListenerPos.y,
            pos.z - gSound.state.lastListenerPos.z);
  // A hero who stands still skips everything below, the reverb lookup included. The starting
  // position of 1e10 on each axis makes sure that the first call gets through.
  if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < 0.0001f) return;
  // The ears keep one fixed orientation wherever the hero turns.
  CMatrix m;
  m.fromEuler(CEulerAngles{0.0f, 0.0f, 1.0f});
  CVector right, up, forward;
  // Turning the three unit axes through the matrix yields the right, up and forward vectors that
  // the engine expects.
  m.transform(right, CVector(1, 0, 0));
  m.transform(up, CVector(0, 1, 0));
  m.transform(forward, CVector(0, 0, 1));
  setListenerPos(pos.x, pos.y, pos.z);
  setListenerOrient(right.x, right.y, right.z, up.x, up.y, up.z, forward.x, forward.y, forward.z);
  gSound.state.lastListenerPos = pos;
  gSound.music.windTarget = 0.0f;
  // Looked up again after every move, so this replaces a reverb set by other code once the hero
  // walks on.
  setSoundReverb(environmentOfRoomType(gSoundWorld.getRoomType(pos)), 1.0f, 0.0f);
}

const char* CSound::reverbPresetName(int index) {
  return index >= 0 && index < kNumReverbPresets ? kReverbPresets[index].name : "????";
}

void CSound::setReverb(float environment, float mix, float decay) {
  gSound.state.reverb[0] = environment;
  gSound.state.reverb[1] = mix;
  gSound.state.reverb[2] = decay;
  setSoundReverb(int(environment), mix, float(int(decay)));
}

void CSound::setReverbPreset(int index) {
  if (index < 0 || index >= kNumReverbPresets) FATAL("CSound::setReverbPreset - invalid index");
  const float* v = kReverbPresets[index].values;
  setReverb(v[0], v[1], v[2]);
}

// ---- The frame

void CSound::update() {
  const float dt = gSoundWorld.getTimeStep();
  // One lock spans the whole update, so voices cannot change between a check such as isSfxActive
  // and the call that relies on it.
  lockSound();
  updateListener();
  // The wind: nothing raises its target, so it stays silent.
  SMusicState& m = gSound.music;
  // Moves at 0.5 a second, so a full swing from 0 to 1 takes two seconds; min and max stop it at
  // the target.
  if (m.windLevel < m.windTarget)
    m.windLevel = std::min(m.windTarget, m.windLevel + dt * 0.5f);
  else
    m.windLevel = std::max(m.windTarget, m.windLevel - dt * 0.5f);
  if (m.windLevel > 0.001f) {
    // Starts the wind voice again whenever it has ended, so the stored handle is refreshed before
    // the volume is set.
    if (!isSfxActive(m.windHandle)) m.windHandle = gSound.engineStart("wind-ctl.wav");
    setSfxVol(m.windHandle, m.windLevel);
  } else {
    ::stopSfx(m.windHandle);
    m.windLevel = 0.0f;
  }
  // The level loop's fade.
  if (m.loopFadeTime > dt) {
    m.loopFadeVolume += (m.loopFadeTarget - m.loopFadeVolume) * dt / m.loopFadeTime;
    m.loopFadeTime -= dt;
  } else {
    m.loopFadeVolume = m.loopFadeTarget;
    m.loopFadeTime = 0.0f;
  }
  // Must follow the fade, because the level loop channel is computed from loopFadeVolume.
  updateChannelVolumes();
  restartLevelLoop();
  // The engine is told only of a change; appliedEnvironment starts at -1, so the first update
  // passes the request on.
  if (gSound.state.requestedEnvironment != gSound.state.appliedEnvironment) {
    setSoundReverb(gSound.state.requestedEnvironment, 1.0f, 0.0f);
    gSound.state.appliedEnvironment = gSound.state.requestedEnvironment;
  }
  updateMusic();
  // Busy moments push the ambience down; it creeps back when they pass.
  float ratio = m.loopVolume / m.loopVolumeBase;
  // With intensity held at 0.8 the target is 0.2, and a ratio of 1 needs 40 updates to get there
  // at 0.02 each. The step is per update and does not depend on dt.
  float target = 1.0f - intensity;
  if (ratio > target)
    ratio -= 0.02f;
  else if (ratio < target)
    ratio += 0.02f;
  m.loopVolume = m.loopVolumeBase * ratio;
  // Cleared after use, so a lasting effect needs raiseIntensity again before every update.
  intensity = 0.0f;
  unlockSound();
}

// Keeps the highest value since the last update, so the order of callers does not matter: 0.3 and
// 0.7 give 0.7 either way.
void CSound::raiseIntensity(float value) { intensity = std::max(intensity, clampFloat(0.0f, value, 1.0f)); }

void CSound::drawDebugOverlay() {
  CFont* font = gFonts.debug;
  if (!font) return;
  const float scale = font->scale > 0.0f ? font->scale : 1.0f;
  // At least 1, so that lines still move down when the scaled height rounds to 0.
  const int lineStep = std::max(1, int(float(font->lineHeight) * scale));
  int x = kDebugTextX, y = kDebugTextY;
  // Held until the last line is drawn, because the loop reads slots and sample names directly.
  lockSound();
  for (uint32_t h = getFirstSfx(); h; h = getNextSfx(h)) {
    SfxSlot* v = getSfxSlot(h, false);
    if (!v || !v->sample) continue;
    const int kind = v->sample->cacheKind;
    char line[96];
    // F marks a static sample, S a streamed one and N any other kind. Long names are cut to fit
    // the buffer.
    snprintf(line, sizeof line, "%c %.2f %s", kind == kCacheStatic ? 'F' : kind == kCacheStream ? 'S' : 'N',
             getSfxPlaybackPos(h, kPosRelative), v->sample->name);
    font->printAt(x, y, 0xFFFFFFFF, 0xFF000000, line);
    y += lineStep;
    // The x test lets this jump happen once, from the left column to the one half a screen further
    // right.
    if (y + lineStep > gDisplay.height && x == kDebugTextX) {
      x += gDisplay.width / 2;
      y = kDebugTextY;
    }
  }
  unlockSound();
}
