// The OpenAL device on OpenAL Soft's null back end (real-time, nothing heard) and, in child runs,
// on its wave back end, whose mix is read back from the WAV it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <AL/efx-presets.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/sound/asyncread.h"
#include "engine/sound/sampleinfo.h"
#include "engine/sound/sampletable.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"
#include "platform/audio/openal.h"
#include "soundfixture.h"
#include "tools/lib/samplelistwriter.h"
#include "tools/lib/wavwriter.h"
#include "wincore/snddevices.h"
#include "wincore/snddx.h"
#include "wincore/wasyncio.h"

namespace {

constexpr int kRate = 22050;

bool waitFor(const std::function<bool()>& done, double seconds, int pollMilliseconds = 10) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMilliseconds));
  }
  return done();
}

class OpenAl : public testutil::SoundTest {
 protected:
  OpenAl() {
    // A child run on the wave back end keeps the driver its parent chose.
    setDriver_ = getenv("ALSOFT_DRIVERS") == nullptr;
    if (setDriver_) setenv("ALSOFT_DRIVERS", "null", 1);
    resetSoundDeviceFamilies();
    gSoundDriverCount = -1;  // each test sees the drivers listed, as a program does once
    registerSoundDevices();
    initSound();
    setMaxSwSoundLatency(0.5f);
    setSoundOutputMode(16, 2, kRate);
  }
  ~OpenAl() override {
    closeSoundDevice();
    enableHwSoundMixing(1);
    setSoundReverb(0, 1, 0);
    resetSoundDeviceFamilies();
    // OpenAL keeps its back end for the process; the other tests just stop listing it.
    if (setDriver_) unsetenv("ALSOFT_DRIVERS");
  }
  bool open(int hwMixing) {
    closeSoundDevice();
    enableHwSoundMixing(hwMixing);
    selectSoundDevice(0);
    return openSoundDevice() && startSoundOutput();
  }
  static SampleInfo pcmInfo(int frames) {
    SampleInfo info{};
    info.type = kSampleWavPcm, info.bits = 16, info.channels = 1, info.rate = kRate, info.length = frames;
    return info;
  }

  bool setDriver_ = false;
};

TEST(OpenAlConversions, GainFrequencyAndPan) {
  EXPECT_EQ(linearToMillibels(0.5f), -603);
  EXPECT_EQ(linearToMillibels(0.0f), -10000);
  EXPECT_EQ(linearToMillibels(1.2f), 0);
  EXPECT_EQ(clampBufferFrequency(22050, 50.0f / 22050), 100);
  EXPECT_EQ(clampBufferFrequency(22050, 200000.0f / 22050), 100000);
  struct {
    float left, right;
    int pan;
  } pans[] = {{0, 0.5f, 10000}, {0.7f, 0.7f, 0}, {0.5f, 1, 602}, {1, 0.5f, -603}};
  for (const auto& p : pans) EXPECT_EQ(stereoPan(p.left, p.right), p.pan) << p.left << " " << p.right;
}

TEST(OpenAlConversions, ReverbRowsMatchOpenAlPresets) {
  struct {
    int row;
    EFXEAXREVERBPROPERTIES preset;
  } rows[] = {{1, EFX_REVERB_PRESET_GENERIC}, {9, EFX_REVERB_PRESET_CAVE}};
  for (const auto& r : rows) {
    plat::al::SReverb c;
    convertEaxListener(gEaxListenerPresets[r.row], &c);
    const EFXEAXREVERBPROPERTIES& p = r.preset;
    const float got[] = {c.density, c.diffusion, c.gain, c.gainHF, c.gainLF, c.decayTime, c.decayHFRatio,
                         c.reflectionsGain, c.reflectionsDelay, c.lateReverbGain, c.lateReverbDelay,
                         c.airAbsorptionGainHF, c.roomRolloffFactor};
    const float want[] = {p.flDensity, p.flDiffusion, p.flGain, p.flGainHF, p.flGainLF, p.flDecayTime,
                          p.flDecayHFRatio, p.flReflectionsGain, p.flReflectionsDelay, p.flLateReverbGain,
                          p.flLateReverbDelay, p.flAirAbsorptionGainHF, p.flRoomRolloffFactor};
    for (size_t i = 0; i < std::size(got); i++) EXPECT_NEAR(got[i], want[i], 0.001f) << "row " << r.row << " #" << i;
    EXPECT_EQ(c.decayHFLimit, p.iDecayHFLimit != 0) << r.row;
  }
}

// A device that cannot be opened is said to be missing, whatever code OpenAL gives for it.
TEST_F(OpenAl, ADeviceThatDoesNotOpenIsSaidToBeMissing) {
  EXPECT_FALSE(plat::al::openDevice("No such sound device"));
  EXPECT_FALSE(plat::al::isOpen());
  EXPECT_STREQ(plat::al::lastError(), "no sound output device could be opened");
}

TEST_F(OpenAl, ListedFirstAndChosenByLevel) {
  ASSERT_EQ(getNumSoundDevices(), 2);
  SoundDeviceInfo info;
  getSoundDeviceInfo(0, &info);
  EXPECT_STREQ(info.name, "OpenAL: No Output");
  EXPECT_EQ(info.kind, 1);
  EXPECT_EQ(info.level, 2);
  EXPECT_EQ(info.isDefault, 1);
  EXPECT_EQ(pickDefaultSoundDevice(), 0);
  EXPECT_NE(log().find("SOUND: No onboard RAM detected.  Forcing samples to load in system memory.\n"),
            std::string::npos);
  for (int level : {0, 1, 2}) {
    ASSERT_TRUE(open(level)) << level;
    EXPECT_EQ(getSoundDeviceMode(), level);
  }
}

TEST_F(OpenAl, SampleAndVoiceTables) {
  ASSERT_TRUE(open(1));
  SampleInfo info = pcmInfo(1000);
  lockSound();
  int samples = 0;
  while (gSoundDevice->allocateSample(&info)) samples++;
  EXPECT_EQ(samples, 256);
  for (int h = 2; h <= 256; h++) gSoundDevice->freeSample(h);

  // Locking to the end zeroes the last 32 bytes; locks begin on 32 bytes.
  uint8_t* p = static_cast<uint8_t*>(gSoundDevice->lockSample(1, 3, 997, &info));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p - gHwSamples[1].memory.data(), 6);
  memset(p, 0x55, 997 * 2);
  EXPECT_EQ(gSoundDevice->unlockSample(1, 0, 0, &info), 1);
  EXPECT_EQ(gSoundDevice->unlockSample(1, 0, 0, &info), -1);
  p = static_cast<uint8_t*>(gSoundDevice->lockSample(1, 0, 1000, &info));
  EXPECT_EQ(p[1999], 0);
  EXPECT_EQ(p[1999 - 32], 0x55);
  gSoundDevice->unlockSample(1, 0, 0, &info);

  // The first voice plays the sample's own memory, the next a duplicate; the own one is taken
  // again once free.
  SfxSlot first, second, third;
  first.hwVoice = uint32_t(gSoundDevice->allocateSfx(1));
  second.hwVoice = uint32_t(gSoundDevice->allocateSfx(1));
  ASSERT_EQ(first.hwVoice, 1u);
  ASSERT_EQ(second.hwVoice, 2u);
  EXPECT_TRUE(gHwVoices[1].ownBuffer);
  EXPECT_FALSE(gHwVoices[2].ownBuffer);
  EXPECT_EQ(gHwSamples[1].firstVoice, 2);
  gSoundDevice->killSfx(&first);
  EXPECT_EQ(gHwSamples[1].firstVoice, 2);
  third.hwVoice = uint32_t(gSoundDevice->allocateSfx(1));
  EXPECT_EQ(third.hwVoice, 1u);
  EXPECT_TRUE(gHwVoices[1].ownBuffer);

  clearLog();
  int voices = 2;
  while (gSoundDevice->allocateSfx(1)) voices++;
  EXPECT_EQ(voices, 30);
  EXPECT_NE(log().find("DirectSoundDevice::allocateSfx - no free buffers\n"), std::string::npos);
  unlockSound();
}

TEST_F(OpenAl, ReverbIsSetOncePerEnvironment) {
  ASSERT_TRUE(open(2));
  clearLog();
  setSoundReverb(9, 1, 0);
  setSoundReverb(9, 1, 0);
  setSoundReverb(27, 1, 0);
  setSoundReverb(-1, 1, 0);
  const std::string text = log();
  EXPECT_NE(text.find("Environment 8 set\n"), std::string::npos);
  EXPECT_EQ(text.find("Environment 8 set\n"), text.rfind("Environment 8 set\n"));
  EXPECT_EQ(text.find("Environment 26"), std::string::npos);
}

TEST_F(OpenAl, VoicesEndAndAreFreedInBothHardwareModes) {
  addSound("blip", kRate * 3 / 20, 0.5f, 441.0f);
  for (int mode : {1, 2}) {
    ASSERT_TRUE(open(mode));
    loadTable();
    uint32_t h = playSfxAt("blip", 1, 0, 5);
    ASSERT_NE(h, 0u) << mode;
    EXPECT_TRUE(waitFor(
        [&] {
          lockSound();  // the polling thread starts the voice
          const bool playing = gHwVoices[1].playing;
          unlockSound();
          return playing;
        },
        1.0))
        << mode;
    EXPECT_TRUE(waitFor([&] { return !isSfxActive(h); }, 2.0)) << mode;
    lockSound();
    for (const SHwSfxBuffer& v : gHwVoices) EXPECT_EQ(v.source, 0u) << mode;
    unlockSound();
  }
}

TEST_F(OpenAl, LoopingVoiceWrapsItsSample) {
  addSound("loop", kRate / 5, 0.5f, 441.0f, 1);
  ASSERT_TRUE(open(1));
  loadTable();
  uint32_t h = playSfx("loop");
  ASSERT_NE(h, 0u);
  double last = -1;
  bool wrapped = waitFor(
      [&] {
        double pos = getSfxPlaybackPos(h, kPosFrames);
        bool back = pos >= 0 && pos < last;
        last = pos;
        return back;
      },
      2.0);
  EXPECT_TRUE(wrapped);
  EXPECT_TRUE(isSfxActive(h));
}

// A looping voice keeps four whole 50 ms buffers queued, also where they run over its sample's
// end (a lap that is no whole number of buffers, or shorter than one): with less, the voice runs
// dry before the polling thread's next pass and falls silent for a moment at each lap.
TEST_F(OpenAl, LoopingVoiceKeepsItsWholeLeadOverItsSampleEnd) {
  constexpr int kChunk = kRate / 20;
  const struct {
    const char* name;
    int frames;
  } loops[] = {{"lap", 4 * kChunk + 2}, {"short", 300}};
  for (const auto& l : loops) addSound(l.name, l.frames, 0.5f, 441.0f, 1);
  ASSERT_TRUE(open(1));
  loadTable();
  for (const auto& l : loops) {
    uint32_t h = playSfx(l.name);
    ASSERT_NE(h, 0u) << l.name;
    // Every answer of the position services the voice; look at its queue over several laps.
    int looks = 0, shortLooks = 0, least = INT32_MAX;
    waitFor(
        [&] {
          if (getSfxPlaybackPos(h, kPosFrames) < 0) return false;
          lockSound();
          for (const SHwSfxBuffer& v : gHwVoices) {
            if (!v.source || !v.playing) continue;
            int frames = 0;
            if (plat::al::queuedCount(v.source) == kVoiceQueueBuffers)
              for (uint32_t b : v.buffers) frames += plat::al::bufferFrames(b);
            looks++;
            shortLooks += frames < kVoiceQueueBuffers * kChunk ? 1 : 0;
            least = std::min(least, frames);
          }
          unlockSound();
          return false;
        },
        0.6, 20);
    EXPECT_GT(looks, 10) << l.name;
    EXPECT_EQ(shortLooks, 0) << l.name << ": " << looks << " looks, least queued " << least << " frames";
    EXPECT_TRUE(isSfxActive(h)) << l.name;
    stopSfx(h);
  }
}

// ---- Heard through the wave back end

struct SWaveOut {
  std::vector<float> left, right;
};

// The float stereo WAV the wave back end writes.
SWaveOut readWave(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  SWaveOut out;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    uint32_t size;
    memcpy(&size, &bytes[at + 4], 4);
    if (memcmp(&bytes[at], "data", 4) == 0) {
      // The writer fixes the size at its close; take whatever is there.
      for (size_t i = at + 8; i + 8 <= bytes.size(); i += 8) {
        float l, r;
        memcpy(&l, &bytes[i], 4);
        memcpy(&r, &bytes[i + 4], 4);
        out.left.push_back(l);
        out.right.push_back(r);
      }
      break;
    }
    at += 8 + size + (size & 1);
  }
  return out;
}

double rms(const std::vector<float>& v, size_t from, size_t to) {
  double sum = 0;
  to = std::min(to, v.size());
  for (size_t i = from; i < to; i++) sum += double(v[i]) * v[i];
  return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// Runs one scenario of the child test in a fresh process on the wave back end; its output.
SWaveOut runWaveChild(const std::string& folder, const char* scenario, const char* child = "DISABLED_WaveChild") {
  const std::string conf = folder + "/alsoft.conf", wave = folder + "/" + scenario + ".wav";
  std::ofstream(conf) << "[wave]\nfile = $QUELMAR_AL_WAVE\n";
  pid_t pid = fork();
  if (pid == 0) {
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("QUELMAR_AL_WAVE", wave.c_str(), 1);
    setenv("QUELMAR_AL_CHILD", scenario, 1);
    const std::string filter = std::string("--gtest_filter=OpenAl.") + child;
    execl("/proc/self/exe", "test_wincore", filter.c_str(), "--gtest_also_run_disabled_tests",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << scenario;
  return readWave(wave);
}

constexpr double kToneSeconds = 0.5;
constexpr size_t kWaveRate = 44100;

// The first frame louder than a tenth of the loudest.
size_t onset(const SWaveOut& w) {
  float peak = 0;
  for (size_t i = 0; i < w.left.size(); i++) peak = std::max({peak, std::fabs(w.left[i]), std::fabs(w.right[i])});
  for (size_t i = 0; i < w.left.size(); i++)
    if (std::fabs(w.left[i]) > peak / 10 || std::fabs(w.right[i]) > peak / 10) return i;
  return w.left.size();
}

TEST_F(OpenAl, DISABLED_WaveChild) {
  const std::string scenario = getenv("QUELMAR_AL_CHILD") ? getenv("QUELMAR_AL_CHILD") : "";
  addSound("tone", int(kToneSeconds * kRate), 0.5f, 441.0f);
  ASSERT_TRUE(open(scenario == "mix" ? 0 : 2));
  loadTable();
  setSoundReverb(scenario == "cave" ? 9 : 0, 1, 0);
  // To the listener's right, near enough to be heard at full level.
  ASSERT_NE(playSfxAt("tone", 1, 0, 0), 0u);
  // The back end writes as fast as the machine lets it: play on until the file holds what the
  // parent measures (the whole tone and half a second after it), however long that takes.
  const char* wave = getenv("QUELMAR_AL_WAVE");
  ASSERT_NE(wave, nullptr);
  const size_t wanted = size_t((kToneSeconds + 0.6) * kWaveRate);
  std::uintmax_t looked = 0;
  EXPECT_TRUE(waitFor(
      [&] {
        // Read the file again only when it has grown by a quarter second, so that the polling
        // takes little from the back end it waits for.
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(wave, error);
        if (error || size < looked + kWaveRate / 4 * 8) return false;
        looked = size;
        const SWaveOut w = readWave(wave);
        const size_t start = onset(w);
        return start < w.left.size() && w.left.size() >= std::max(start + wanted, kWaveRate + 1);
      },
      60.0, 100));
  closeSoundDevice();
}

TEST_F(OpenAl, HeardThroughTheWaveBackEnd) {
  const SWaveOut dry = runWaveChild(work.path(), "dry");
  const SWaveOut cave = runWaveChild(work.path(), "cave");
  const SWaveOut mix = runWaveChild(work.path(), "mix");
  for (const SWaveOut* w : {&dry, &cave, &mix}) ASSERT_GT(w->left.size(), kWaveRate) << "too short";

  const size_t start = onset(dry), end = start + size_t(kToneSeconds * kWaveRate);
  const double left = rms(dry.left, start, end), right = rms(dry.right, start, end);
  EXPECT_GT(right, 2 * left) << left << " " << right;

  // After the tone: the cave rings on, the silent environment does not.
  const size_t caveEnd = onset(cave) + size_t(kToneSeconds * kWaveRate);
  const double dryTail = rms(dry.right, end + kWaveRate / 20, end + kWaveRate / 2);
  const double caveTail = rms(cave.right, caveEnd + kWaveRate / 20, caveEnd + kWaveRate / 2);
  EXPECT_LT(dryTail, right / 1000) << dryTail;
  EXPECT_GT(caveTail, right / 100) << caveTail << " " << right;

  const size_t mixStart = onset(mix);
  EXPECT_GT(rms(mix.left, mixStart, mixStart + kWaveRate / 4) + rms(mix.right, mixStart, mixStart + kWaveRate / 4),
            0.01);
}

// ---- Streamed music heard through the wave back end

// Seconds of music the child plays: two laps of the 4-second ring and more by default; a longer
// run is asked for through QUELMAR_AL_MUSIC_SECONDS.
double musicSeconds() {
  const char* text = getenv("QUELMAR_AL_MUSIC_SECONDS");
  return text && atof(text) > 0 ? atof(text) : 9.0;
}

// The music's tone: 125 frames a cycle, so the 5-second loop holds whole cycles while a jump of
// the 1 second by which the loop outlasts the 4-second ring does not.
constexpr double kMusicHz = kRate / 125.0;

// A 5-second looping tone, streamed as the game streams its music, on a device voice with the
// polling thread and the background reader running.
TEST_F(OpenAl, DISABLED_MusicChild) {
  addSound("music", 5 * kRate, 0.5f, float(kMusicHz), 1);
  entries.back().cacheKind = kCacheStream;
  initAsyncIO();
  static const SAsyncReadFunctions reader = {queueAsyncRead, getAsyncReadState, releaseAsyncRead};
  setAsyncReadFunctions(&reader);
  ASSERT_TRUE(open(1));
  loadTable();
  ASSERT_NE(playSfx("music"), 0u);
  const char* wave = getenv("QUELMAR_AL_WAVE");
  ASSERT_NE(wave, nullptr);
  const size_t wanted = size_t(musicSeconds() * kWaveRate);
  std::uintmax_t looked = 0;
  EXPECT_TRUE(waitFor(
      [&] {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(wave, error);
        if (error || size < looked + kWaveRate * 8) return false;
        looked = size;
        const SWaveOut w = readWave(wave);
        const size_t start = onset(w);
        return start < w.left.size() && w.left.size() >= start + wanted;
      },
      musicSeconds() * 3 + 10, 200));
  closeSoundDevice();
  setAsyncReadFunctions(nullptr);
  killAsyncIO();
}

// A skip shows as a break in the sine: y[n+1] - 2 cos(w) y[n] + y[n-1] is 0 along a pure tone.
// A measurement in real time (9 s, or QUELMAR_AL_MUSIC_SECONDS), run by hand with
// --gtest_also_run_disabled_tests; QUELMAR_AL_MUSIC_BREAKS lists where each break lies. A loaded
// machine that lets a device voice's queue run dry is heard as a break too.
TEST_F(OpenAl, DISABLED_LoopingMusicStreamPlaysOnWithoutASkip) {
  const SWaveOut w = runWaveChild(work.path(), "music", "DISABLED_MusicChild");
  // Up to the asked length: after it the child stops the voice.
  const size_t start = onset(w), end = start + size_t(musicSeconds() * kWaveRate);
  ASSERT_GE(w.left.size(), end) << "too short";
  const double c = 2 * std::cos(2 * M_PI * kMusicHz / kWaveRate);
  float peak = 0;
  for (size_t i = start; i < end; i++) peak = std::max(peak, std::fabs(w.left[i]));
  // The voice fades in over its first frames: look from a tenth of a second on.
  size_t breaks = 0, first = 0;
  double worst = 0;
  for (size_t i = start + kWaveRate / 10; i + 1 < end; i++) {
    const double r = std::fabs(w.left[i + 1] - c * w.left[i] + w.left[i - 1]);
    worst = std::max(worst, r);
    if (r > 0.02 * peak && getenv("QUELMAR_AL_MUSIC_BREAKS"))
      std::cout << "break at " << double(i - start) / kWaveRate << " s: " << r / peak << " of the peak\n";
    if (r > 0.02 * peak && breaks++ == 0) first = i;
  }
  const double seconds = double(end - start) / kWaveRate;
  std::cout << "music: " << seconds << " s heard, peak " << peak << ", largest break " << worst / peak
            << " of the peak, " << breaks << " breaks\n";
  EXPECT_EQ(breaks, 0u) << "first at " << double(first - start) / kWaveRate << " s";
  // Nor does it fall silent: every half second holds the tone at its level.
  for (size_t i = start + kWaveRate / 10; i + kWaveRate / 2 <= end; i += kWaveRate / 2)
    EXPECT_GT(rms(w.left, i, i + kWaveRate / 2), 0.5 * peak) << double(i - start) / kWaveRate << " s";
}

}  // namespace
