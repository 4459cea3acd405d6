// The software mixer heard through the capture device, and the devices' life cycle.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/base/dosio.h"
#include "engine/base/ini.h"
#include "engine/sound/asyncread.h"
#include "engine/sound/mixbuf.h"
#include "engine/sound/mp3decoder.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sampletable.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"
#include "mp3support.h"
#include "platform/window/msgbox.h"
#include "soundfixture.h"
#include "testutil.h"
#include "tools/lib/files.h"
#include "tools/lib/mp3writer.h"
#include "wincore/wasyncio.h"
#include "wincore/snddevices.h"

namespace {

constexpr int kRate = 22050;

class SoundCapture : public testutil::SoundTest {
 protected:
  SoundCapture() {
    capturePath = work / "capture.wav";
    setenv(kSoundCaptureVariable, capturePath.c_str(), 1);
    resetSoundDeviceFamilies();
    registerSoundDevices();
    initSound();
    setMaxSwSoundLatency(0.5f);
    setSoundOutputMode(16, 2, kRate);
  }
  ~SoundCapture() override {
    closeSoundDevice();
    resetSoundDeviceFamilies();
    unsetenv(kSoundCaptureVariable);
  }
  // Opens the capture device unpaced: only pull() feeds it.
  CPacedSoundDevice* open() {
    if (!openSoundDevice()) return nullptr;
    CPacedSoundDevice* d = getCaptureSoundDevice();
    if (d) d->paced = false;
    return startSoundOutput() ? d : nullptr;
  }
  // Captured frames from `first` on, one ear.
  std::vector<int16_t> ear(CPacedSoundDevice* d, int e, size_t first = 0) {
    std::vector<int16_t> out;
    const std::vector<uint8_t>& c = d->captured();
    for (size_t f = first; (f + 1) * 4 <= c.size(); f++) {
      int16_t v;
      memcpy(&v, &c[f * 4 + size_t(e) * 2], 2);
      out.push_back(v);
    }
    return out;
  }
  void pull(CPacedSoundDevice* d, int blocks) {
    for (int i = 0; i < blocks; i++) d->pullBlock();
  }
  static int crossings(const std::vector<int16_t>& v) {
    int n = 0;
    for (size_t i = 1; i < v.size(); i++) n += (v[i - 1] < 0) != (v[i] < 0);
    return n;
  }

  std::string capturePath;
};

TEST_F(SoundCapture, HeadlessListHoldsCaptureThenNull) {
  ASSERT_EQ(getNumSoundDevices(), 2);
  SoundDeviceInfo info;
  getSoundDeviceInfo(0, &info);
  EXPECT_EQ(std::string(info.name), "Capture: " + capturePath);
  getSoundDeviceInfo(1, &info);
  EXPECT_STREQ(info.name, "No sound output");
  EXPECT_EQ(pickDefaultSoundDevice(), 0);
}

TEST_F(SoundCapture, EachEarHasItsGain) {
  addSound("dc", kRate, 0.5f);
  CPacedSoundDevice* d = open();
  ASSERT_NE(d, nullptr);
  loadTable();  // opening empties the cache
  pushSfxOptions();
  setNextSfxVol(0.5f);
  ASSERT_NE(playSfx("dc"), 0u);
  // Ear 0 is half a foot left of the listener; the source 40 feet ahead of it hears gain 1/2.
  setNextSfxPos(-0.5f, 0, 40);
  setNextSfxVol(1.0f);
  setNextSfxDelay(0.0f);
  ASSERT_NE(startSfx("dc"), 0u);
  popSfxOptions();
  pull(d, 4);
  std::vector<int16_t> left = ear(d, 0), right = ear(d, 1);
  ASSERT_GT(left.size(), 1000u);
  const double unit = 0.5 * 32766;
  EXPECT_NEAR(left[100], unit * (0.5 + 0.5), 2);
  EXPECT_NEAR(right[100], unit * (0.5 + 20.0 / std::sqrt(1.0 + 1600.0)), 2);
}

TEST_F(SoundCapture, FrequencyAndDopplerRaiseThePitch) {
  addSound("tone", kRate * 2, 0.5f, 441.0f, 1);
  CPacedSoundDevice* d = open();
  ASSERT_NE(d, nullptr);
  loadTable();  // opening empties the cache
  struct SCase {
    float freq;
    float listenerVel;  // towards the source
    double ratio;
  } cases[] = {{1.0f, 0.0f, 1.0}, {2.0f, 0.0f, 2.0}, {1.0f, 279.1f, 1.25}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "frequency " << c.freq << ", listener at " << c.listenerVel);
    setListenerVel(0, 0, c.listenerVel);
    pushSfxOptions();
    setNextSfxFreq(c.freq);
    setNextSfxDelay(0.0f);
    uint32_t h = playSfxAt("tone", 0, 0, 10);
    popSfxOptions();
    ASSERT_NE(h, 0u);
    // Frames mixed before the start may still be waiting in the mix buffer: skip one buffer.
    size_t from = d->captured().size() / 4 + 4096;
    pull(d, 8);
    stopSfx(h);
    int n = crossings(ear(d, 0, from));
    int frames = int(d->captured().size() / 4 - from);
    EXPECT_NEAR(double(n), 2.0 * 441.0 * c.ratio * frames / kRate, 6.0) << c.freq << " " << c.listenerVel;
  }
  setListenerVel(0, 0, 0);
}

TEST_F(SoundCapture, LoopsGoOnAndOneShotsEnd) {
  addSound("loop", 1000, 0.5f, 0.0f, 1);
  addSound("shot", 1000, 0.5f);
  CPacedSoundDevice* d = open();
  ASSERT_NE(d, nullptr);
  loadTable();  // opening empties the cache
  uint32_t loop = playSfx("loop");
  uint32_t shot = playSfx("shot");
  pull(d, 8);  // far beyond both samples' length
  EXPECT_TRUE(isSfxActive(loop));
  EXPECT_FALSE(isSfxActive(shot));
  std::vector<int16_t> left = ear(d, 0);
  ASSERT_GT(left.size(), 5000u);
  EXPECT_NEAR(left[500], 32766, 2);   // both
  EXPECT_NEAR(left[4000], 16383, 2);  // the loop alone
}

TEST_F(SoundCapture, DelayedStartIsLate) {
  addSound("dc", kRate, 0.5f);
  CPacedSoundDevice* d = open();
  ASSERT_NE(d, nullptr);
  loadTable();  // opening empties the cache
  pushSfxOptions();
  setNextSfxDelay(0.1f);
  ASSERT_NE(playSfx("dc"), 0u);
  popSfxOptions();
  pull(d, 4);
  std::vector<int16_t> left = ear(d, 0);
  size_t first = 0;
  while (first < left.size() && left[first] == 0) first++;
  EXPECT_NEAR(double(first), 0.1 * kRate, 2.0);
}

TEST_F(SoundCapture, CloseWritesTheWavAndLogsIt) {
  addSound("dc", kRate, 0.5f);
  CPacedSoundDevice* d = open();
  ASSERT_NE(d, nullptr);
  loadTable();  // opening empties the cache
  playSfx("dc");
  pull(d, 2);
  const size_t bytes = d->captured().size();
  ASSERT_EQ(closeSoundDevice(), 1);
  std::vector<uint8_t> file;
  ASSERT_TRUE(tools::readFile(capturePath, file));
  EXPECT_EQ(file.size(), 44 + bytes);
  EXPECT_NE(log().find("SOUND: Capture written to '" + capturePath + "'"), std::string::npos) << log();
  EXPECT_NE(log().find("peak 16383"), std::string::npos);
}

// A rate no device plays, from the settings file: the log says so and the default mode plays.
TEST_F(SoundCapture, ARefusedOutputModeFallsBackToTheDefault) {
  addSound("dc", kRate, 0.5f);
  tools::writeFile(work / "q.ini", std::string("[Sound]\r\nBits=8\r\nChannels=1\r\nHz=1\r\n"));
  CIniFile ini("q.ini", "Sound");
  loadSoundSettings(&ini);
  EXPECT_EQ(getSoundOutputHz(), 1);
  CPacedSoundDevice* d = open();
  ASSERT_NE(d, nullptr) << log();
  EXPECT_NE(log().find("SOUND: Output mode of 8 bits, 1 channels, 1 Hz refused - using the default mode\n"),
            std::string::npos)
      << log();
  int bits, channels, hz;
  getSoundOutputMode(&bits, &channels, &hz);
  EXPECT_EQ(bits, 16);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(hz, 22050);
  loadTable();  // opening empties the cache
  ASSERT_NE(playSfx("dc"), 0u);
  pull(d, 2);
  const std::vector<int16_t> left = ear(d, 0);
  ASSERT_GT(left.size(), 1000u);
  EXPECT_NEAR(left[1000], 16383, 2);
}

// A start that finds no device plays on the stand-in and keeps no device as the choice; the next
// start that finds one plays through it, also where an older build stored the stand-in's name.
TEST_F(SoundCapture, AStartWithADevicePlaysThroughItWhateverASilentStartStored) {
  unsetenv(kSoundCaptureVariable);
  resetSoundDeviceFamilies();
  registerSoundDevices();
  ASSERT_EQ(openSoundDevice(), 1);
  ASSERT_STREQ(getSelectedSoundDeviceName(), "No sound output");
  {
    CIniFile ini("q.ini", "Sound");
    saveSoundSettings(&ini);
    char stored[256] = "unread";
    ini.getString("DeviceName", stored, sizeof stored);
    EXPECT_STREQ(stored, "");
  }
  closeSoundDevice();
  const std::string silent = testutil::readText(work / "q.ini");

  setenv(kSoundCaptureVariable, capturePath.c_str(), 1);
  for (const std::string& file : {silent, std::string("[Sound]\r\nDeviceName=No sound output\r\n")}) {
    resetSoundDeviceFamilies();  // the next start lists its devices anew
    registerSoundDevices();
    tools::writeFile(work / "q.ini", file);
    CIniFile ini("q.ini", "Sound");
    loadSoundSettings(&ini);
    ASSERT_EQ(openSoundDevice(), 1);
    EXPECT_NE(getCaptureSoundDevice(), nullptr) << file;
    EXPECT_EQ(std::string(getSelectedSoundDeviceName()), "Capture: " + capturePath) << file;
    closeSoundDevice();
  }
}

TEST_F(SoundCapture, MuteInTheSettingsStopsOutput) {
  addSound("dc", kRate, 0.5f);
  ASSERT_NE(open(), nullptr);
  loadTable();
  tools::writeFile(work / "q.ini", std::string("[Sound]\r\nMute=1\r\nHz=11025\r\n"));
  CIniFile ini("q.ini", "Sound");
  loadSoundSettings(&ini);
  EXPECT_TRUE(isSoundMuted());
  EXPECT_FALSE(isSoundOutputActive());
  EXPECT_EQ(getSoundOutputHz(), 11025);
  ASSERT_EQ(openSoundDevice(), 1);
  EXPECT_EQ(startSoundOutput(), 1);  // stopped again, not started
  EXPECT_FALSE(isSoundOutputActive());
  EXPECT_EQ(playSfx("dc"), 0u);
  muteSound(false);
}

// A mode of fewer channels and a longer mix, set while the device is open and output stopped: no
// channel keeps buffers of the old length for the levels to read or the next start to clear.
TEST_F(SoundCapture, FewerChannelsAtALongerMixLeaveNoShortBuffer) {
  addSound("dc", kRate, 0.5f);
  ASSERT_EQ(openSoundDevice(), 1);
  ASSERT_EQ(setSoundOutputMode(16, 2, 11025), 1);
  ASSERT_EQ(setSoundOutputMode(16, 1, 44100), 1);
  float peak = -1.0f, mean = -1.0f;
  getMixLevel(1, &peak, &mean);
  EXPECT_EQ(peak, 0.0f);
  EXPECT_EQ(mean, 0.0f);
  EXPECT_EQ(getMixBandLevel(1, 0.0f, 22050.0f), 0.0f);
  CPacedSoundDevice* d = getCaptureSoundDevice();
  ASSERT_NE(d, nullptr);
  d->paced = false;
  ASSERT_EQ(startSoundOutput(), 1);
  loadTable();  // opening empties the cache
  ASSERT_NE(playSfx("dc"), 0u);
  pull(d, 1);
  getMixLevel(0, &peak, &mean);
  EXPECT_NEAR(peak, 0.5f, 0.001f);
  getMixLevel(1, &peak, &mean);
  EXPECT_EQ(peak, 0.0f);
}

// The spectrum of the newest mix buffer: a tone on one of its bins reads in the bands that hold
// that bin alone, and each new buffer is transformed anew.
TEST_F(SoundCapture, BandLevelFindsTheToneOfTheNewestBuffer) {
  EXPECT_EQ(getMixBandLevel(0, 0.0f, 20000.0f), 0.0f);  // no mix buffers yet
  CPacedSoundDevice* d = open();
  ASSERT_NE(d, nullptr);
  const int n = gMixBuffers.mixLength;
  const float binHz = float(kRate) / float(n);
  const float toneHz = 93 * binHz;  // whole periods in a buffer: nothing leaks into other bins
  addSound("tone", kRate, 0.5f, toneHz, 1);
  loadTable();  // opening empties the cache
  ASSERT_NE(playSfx("tone"), 0u);
  pull(d, 1);
  float peak, mean;
  getMixLevel(0, &peak, &mean);
  ASSERT_NEAR(peak, 0.5f, 0.01f);
  const float alone = std::sqrt(peak);  // a sine of amplitude a alone in a one-bin band
  struct SCase {
    float low, high, level;
  } cases[] = {
      {93.25f * binHz, 93.5f * binHz, alone},                     // its bin
      {93.25f * binHz, 0.0f, alone},                              // bounds reversed: the low bound's bin
      {83.25f * binHz, 103.25f * binHz, alone / std::sqrt(21.0f)},  // 21 bins, the tone in one
      {-1000.0f, 1e9f, alone / std::sqrt(float(n / 2 + 1))},        // clamped: bins 0 .. n/2
      {toneHz / 2 - 50.0f, toneHz / 2 + 50.0f, 0.0f},              // half its pitch
      {5000.0f, 6000.0f, 0.0f},
  };
  for (const SCase& c : cases)
    EXPECT_NEAR(getMixBandLevel(0, c.low, c.high), c.level, 0.01f * alone) << c.low << " .. " << c.high << " Hz";
  EXPECT_NEAR(getMixBandLevel(1, 93.25f * binHz, 93.5f * binHz), alone, 0.01f * alone);  // the other ear

  // The voice stopped, the next buffers are silent, and so is their spectrum.
  stopAllSfx();
  pull(d, 4);
  getMixLevel(0, &peak, &mean);
  ASSERT_EQ(peak, 0.0f);
  EXPECT_EQ(getMixBandLevel(0, 93.25f * binHz, 93.5f * binHz), 0.0f);
}

TEST_F(SoundCapture, ThreadRunsWhileOutputDoes) {
  ASSERT_EQ(openSoundDevice(), 1);
  ASSERT_EQ(startSoundOutput(), 1);
  EXPECT_TRUE(isSoundThreadRunning());
  EXPECT_EQ(stopSoundOutput(), 1);
  EXPECT_FALSE(isSoundThreadRunning());
  EXPECT_NE(log().find("SOUND: Polling thread started\n"), std::string::npos);
  EXPECT_NE(log().find("SOUND: Polling thread exiting\n"), std::string::npos);
}

// The game changes what the mixer reads while the polling thread mixes: the channel volume and the
// distance unit under the lock, and a voice's followed source, which it writes without the lock
// and which only the game thread reads (a ThreadSanitizer build sees any unguarded sharing).
TEST_F(SoundCapture, GameChangesWhileTheThreadMixes) {
  addSound("hum", kRate / 5, 0.5f, 441.0f, 1);
  ASSERT_EQ(openSoundDevice(), 1);
  ASSERT_EQ(startSoundOutput(), 1);
  ASSERT_TRUE(isSoundThreadRunning());
  loadTable();
  float where[3] = {0, 0, 0};
  const uint32_t hum = playSfxAtSource("hum", where);
  ASSERT_NE(hum, 0u);
  for (int frame = 1; frame <= 30; frame++) {
    where[0] = float(frame);
    setSfxChannelVol(0, 1.0f - float(frame) / 60.0f);
    setSoundDistanceUnit(1.0f + float(frame) / 100.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (frame % 10 == 0) pollSound();
  }
  SfxOptions options;
  ASSERT_TRUE(getSfxOptions(hum, &options));
  EXPECT_EQ(options.pos[0], 30.0f);
  EXPECT_GT(getCaptureSoundDevice()->captured().size(), 0u);
  EXPECT_EQ(stopSoundOutput(), 1);
  setSfxChannelVol(0, 1.0f);
  setSoundDistanceUnit(1.0f);
}

uint32_t gSteppedTicks = 0;
uint32_t steppedTicks() { return gSteppedTicks; }

// Without a thread the program services the sound itself, and the blocks follow its clock alone:
// a one-shot ends after the same number of frames however fast they come.
TEST_F(SoundCapture, ThreadlessOutputKeepsStepWithItsClock) {
  addSound("shot", kRate / 10, 0.5f);  // 0.1 s
  gSteppedTicks = 0;
  setSoundTimer(steppedTicks);
  setSoundThreadless(true);
  ASSERT_EQ(openSoundDevice(), 1);
  CPacedSoundDevice* d = getCaptureSoundDevice();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(startSoundOutput(), 1);
  EXPECT_FALSE(isSoundThreadRunning());
  loadTable();  // opening empties the cache
  const uint32_t shot = playSfx("shot");
  ASSERT_NE(shot, 0u);
  int frames = 0;
  for (; frames < 30 && isSfxActive(shot); frames++) {
    gSteppedTicks += kSoundTicksPerSecond / 30;
    pollSound();
  }
  const double seconds = double(d->captured().size()) / 4 / kRate;
  EXPECT_NEAR(seconds, frames / 30.0, double(d->blockFrames()) / kRate);
  EXPECT_GE(frames, 3);  // at least the shot's 0.1 s
  EXPECT_LE(frames, 3 + int(std::ceil(30.0 * 2 * d->blockFrames() / kRate)));
  stopSoundOutput();
  setSoundThreadless(false);
  setSoundTimer(nullptr);
}

// Threadless, each service mixes its frame's sound and none ahead: a one-shot ends as many frames
// after its start however many frames the output ran before it, and a stretch of the clock without
// a service (a picture held, a level loading) counts as one frame. The capture holds exactly a
// frame's sound a service.
TEST_F(SoundCapture, ThreadlessVoiceEndsAsManyFramesAfterItsStart) {
  constexpr uint32_t kFrame = kSoundTicksPerSecond / 30;
  addSound("shot", kRate / 10, 0.5f);  // 0.1 s: three frames
  gSteppedTicks = 0;
  setSoundTimer(steppedTicks);
  setSoundThreadless(true, kFrame);
  ASSERT_EQ(openSoundDevice(), 1);
  CPacedSoundDevice* d = getCaptureSoundDevice();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(startSoundOutput(), 1);
  loadTable();  // opening empties the cache
  int services = 0;
  auto service = [&](uint32_t ticks) {
    gSteppedTicks += ticks;
    pollSound();
    services++;
  };
  const struct {
    int framesBefore;
    int unservicedFrames;  // the clock's frames between the start and the first service
  } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 0}, {7, 0}, {0, 40}, {4, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.framesBefore << " frames before, " << c.unservicedFrames << " unserviced");
    for (int i = 0; i < c.framesBefore; i++) service(kFrame);
    const uint32_t shot = playSfx("shot");
    ASSERT_NE(shot, 0u);
    service(kFrame * uint32_t(1 + c.unservicedFrames));
    int frames = 1;
    for (; frames < 30 && isSfxActive(shot); frames++) service(kFrame);
    EXPECT_EQ(frames, 4);  // it ends in the third frame's sound and goes at the next service
  }
  EXPECT_EQ(d->captured().size(), size_t(services) * (kRate / 30) * 4);
  stopSoundOutput();
  setSoundThreadless(false);
  setSoundTimer(nullptr);
}

TEST_F(SoundCapture, SdlOutputThroughTheDiskDriver) {
  const std::string raw = work / "sdl.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  addSound("dc", kRate, 0.5f);
  setMaxSwSoundLatency(0.1f);  // a short queue, so the sound is heard soon
  gSoundDevice = createSdlSoundDevice(0);
  gSoundDeviceMode = 0;
  ASSERT_EQ(startSoundOutput(), 1) << log();
  loadTable();
  ASSERT_NE(playSfx("dc"), 0u);
  auto peak = [&raw] {
    std::vector<uint8_t> file;
    int16_t top = 0;
    if (!tools::readFile(raw, file)) return top;
    for (size_t i = 0; i + 2 <= file.size(); i += 2) {
      int16_t v;
      memcpy(&v, &file[i], 2);
      top = std::max(top, v);
    }
    return top;
  };
  // The driver writes the file as the sound plays: it is waited for until it is there, however
  // busy the machine, not for a fixed time.
  for (int i = 0; i < 600 && peak() < 16383 - 2; i++) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(closeSoundDevice(), 1);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  EXPECT_NEAR(peak(), 16383, 2);
}

// A machine without a sound device: SDL2 audio is tried once, says why in one line and is not
// listed, so the output starts on the null device at every restart without trying it again.
TEST_F(SoundCapture, SdlWithoutADeviceIsTriedOnceAndNotListed) {
  closeSoundDevice();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  unsetenv(kSoundCaptureVariable);
  // OpenAL is listed with a display too: on its null back end, as its own tests have it.
  const bool setOpenAlDriver = getenv("ALSOFT_DRIVERS") == nullptr;
  if (setOpenAlDriver) setenv("ALSOFT_DRIVERS", "null", 1);
  resetSoundDeviceProbes();
  plat::setHeadless(false);
  std::vector<std::string> names;
  for (int restart = 0; restart < 3; restart++) {
    resetSoundDeviceFamilies();
    registerSoundDevices();
    for (int i = 0; i < getNumSoundDevices(); i++) {
      SoundDeviceInfo info;
      getSoundDeviceInfo(i, &info);
      names.push_back(info.name);
    }
  }
  plat::setHeadless(true);
  unsetenv("SDL_AUDIODRIVER");
  if (setOpenAlDriver) unsetenv("ALSOFT_DRIVERS");
  resetSoundDeviceProbes();
  EXPECT_EQ(std::count(names.begin(), names.end(), "SDL2: default output"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "No sound output"), 3);
  const std::string text = log();
  const std::string line = "SOUND: **ERROR** SDL2 audio: no sound output device could be opened (";
  const size_t first = text.find(line);
  EXPECT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
}

}  // namespace

// MP3 samples heard through the mixer at unit gain: an initial fill and a continuous stream.
class SoundCaptureMp3 : public SoundCapture {
 protected:
  SoundCaptureMp3() {
    initAsyncIO();
    static const SAsyncReadFunctions reader = {queueAsyncRead, getAsyncReadState, releaseAsyncRead};
    setAsyncReadFunctions(&reader);
  }
  ~SoundCaptureMp3() override {
    closeSoundDevice();
    killAsyncIO();
  }
  void addMp3(const char* name, int frames, int cacheKind) {
    std::vector<int16_t> pcm = tools::makeSweep(kRate, 1, frames, 300.0, 2000.0, 3);
    tools::SMp3Options options;
    options.rate = kRate;
    options.mode = tools::Mp3Mode::mono;
    options.bitrate = 64;
    tools::SMp3Written mp3;
    ASSERT_TRUE(tools::encodeMp3(pcm.data(), frames, options, &mp3));
    writeSoundFile(std::string(name) + ".mp3", mp3.bytes);
    tools::SSampleListEntry e = testutil::describeMp3(name, options, mp3);
    e.loop = 1;
    e.cacheKind = cacheKind;
    entries.push_back(e);
    reference = testutil::decodeSoundMp3(name);
  }
  void expectReference(CPacedSoundDevice* d) {
    std::vector<int16_t> left = ear(d, 0);
    ASSERT_GT(left.size(), 4000u);
    int worst = 0;
    for (size_t i = 0; i < left.size() && i < reference.size(); i++)
      worst = std::max(worst, std::abs(int(left[i]) - int(std::lround(reference[i] * (32766.0 / 32768.0)))));
    EXPECT_LE(worst, 1);
  }
  std::vector<int16_t> reference;
};

TEST_F(SoundCaptureMp3, InitialFillPlaysAsTheDecode) {
  CPacedSoundDevice* d = open();
  ASSERT_NE(d, nullptr);
  addMp3("fill", kRate, kCacheNormal);
  writeSoundFile("samplelist.txt", tools::buildSampleList(entries));
  loadSampleTable("samplelist.txt");
  uint32_t h = playSfx("fill");
  ASSERT_NE(h, 0u);
  SfxSample* s = gSfxSlots[h & 63].sample;
  for (int i = 0; i < 500 && s->streamMode != kStreamResident; i++) {
    pollSoundSync();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(s->streamMode, kStreamResident);
  pull(d, 8);
  expectReference(d);
}

TEST_F(SoundCaptureMp3, StreamPlaysAsTheDecode) {
  CPacedSoundDevice* d = open();
  ASSERT_NE(d, nullptr);
  addMp3("music", kRate * 6, kCacheStream);
  writeSoundFile("samplelist.txt", tools::buildSampleList(entries));
  loadSampleTable("samplelist.txt");
  uint32_t h = playSfx("music");
  ASSERT_NE(h, 0u);
  SfxSample* s = gSfxSlots[h & 63].sample;
  // The polling thread fills the stream too: its state is read under the lock.
  auto filled = [&] {
    lockSound();
    const int32_t frames = s->filled;
    unlockSound();
    return frames;
  };
  for (int i = 0; i < 500 && filled() < kRate / 2; i++) {
    pollSoundSync();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_GE(filled(), kRate / 2);
  pull(d, 4);  // less than is buffered
  expectReference(d);
}
