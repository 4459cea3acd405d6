// The output device: its list and choice, opening and closing, starting and stopping output, the
// output format, reverb, the engine's start-up and shut-down, and the (empty) recording side.
#include <strings.h>

#include <cstring>

#include "engine/base/fatal.h"
#include "engine/sound/mixbuf.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sampletable.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"

uint32_t gSoundStartTime = 0;
uint8_t gSoundGlobalFocus = 0;

namespace {

constexpr int kMaxFamilies = 4;
// Pointers to the callers' own records, so a family must stay alive until
// resetSoundDeviceFamilies.
const SSoundDeviceFamily* gFamilies[kMaxFamilies];
int gFamilyCount = 0;

// Pairs a list entry with the family that can create it.
struct SListedDevice {
  SoundDeviceInfo info;
  const SSoundDeviceFamily* family;
};
SListedDevice gDevices[kMaxSoundDevices];
// -1 means the list has to be built; 0 means it was built and no device was found.
int gDeviceCount = -1;
// An index into gDevices, or -1 for no choice.
int gSelected = -1;

bool gOutputActive = false;
constexpr int kDefaultBits = 16, kDefaultChannels = 2, kDefaultHz = 22050;
int gBits = kDefaultBits, gChannels = kDefaultChannels, gHz = kDefaultHz;
int gHwMixing = 1;
int gReverbEnvironment = 0;
float gReverbMix = 1.0f, gReverbDecay = 0.0f;
// Nonzero while shutdownSound runs, so that a nested call returns at once.
int gShutdownDepth = 0;

// Builds the list once and keeps it until a family is registered or the families are reset.
// Families are asked in the order they registered, each until its enumerate returns false, and the
// list stops at kMaxSoundDevices entries.
void buildDeviceList() {
  if (gDeviceCount >= 0) return;
  gDeviceCount = 0;
  for (int f = 0; f < gFamilyCount && gDeviceCount < kMaxSoundDevices; f++)
    for (int i = 0; gDeviceCount < kMaxSoundDevices; i++) {
      SListedDevice& d = gDevices[gDeviceCount];
      // Whatever enumerate leaves unset reads as 0. The entry counts only after enumerate
      // succeeds, so a failed one is simply filled again by the next family.
      memset(&d.info, 0, sizeof d.info);
      if (!gFamilies[f]->enumerate(i, &d.info)) break;
      d.info.kind = gFamilies[f]->kind;
      // This is the number within the family, which create expects, not the place in the list. If
      // the first family lists two devices, the second family's first device is list entry 2 with
      // index 0.
      d.info.index = i;
      d.family = gFamilies[f];
      debugPrintf("SOUND: Output device %d: %s\n", gDeviceCount, d.info.name);
      gDeviceCount++;
    }
}

void killAllVoices() {
  lockSound();
  for (SfxSlot& v : gSfxSlots) v.kill();
  unlockSound();
}

void freeEverySample() {
  lockSound();
  for (SfxSample& s : gSfxSamples) s.freeMemory();
  unlockSound();
}

}  // namespace

void registerSoundDeviceFamily(const SSoundDeviceFamily* family) {
  // A family registered again keeps its place, and the list and the choice made from it stay.
  for (int i = 0; i < gFamilyCount; i++)
    if (gFamilies[i] == family) return;
  if (gFamilyCount >= kMaxFamilies) FATAL("registerSoundDeviceFamily - too many families");
  gFamilies[gFamilyCount++] = family;
  // Makes the next query build the list again, with the new family included.
  gDeviceCount = -1;
}

void resetSoundDeviceFamilies() {
  gFamilyCount = 0;
  gDeviceCount = -1;
  gSelected = -1;
}

int getNumSoundDevices() {
  buildDeviceList();
  return gDeviceCount;
}

void getSoundDeviceInfo(int index, SoundDeviceInfo* out) {
  buildDeviceList();
  if (index < 0 || index >= gDeviceCount) FATAL("getSoundDeviceInfo - invalid index");
  *out = gDevices[index].info;
}

// Each test runs over the whole list before the next one is tried, so the order of the tests
// outweighs the order of the devices. With a plain default device at 0 and a hardware mixing
// device at 1, the result is 1. Returns -1 only for an empty list.
int pickDefaultSoundDevice() {
  buildDeviceList();
  if (gDeviceCount <= 0) return -1;
  using Test = bool (*)(const SoundDeviceInfo&);
  static const Test kTests[] = {
      [](const SoundDeviceInfo& d) { return d.level >= 2; },
      [](const SoundDeviceInfo& d) { return d.level >= 1; },
      [](const SoundDeviceInfo& d) { return d.kind == 1 && d.isDefault && !d.emulated; },
      [](const SoundDeviceInfo& d) { return d.kind == 1 && !d.emulated; },
      [](const SoundDeviceInfo& d) { return d.kind == 0; },
  };
  for (Test t : kTests)
    for (int i = 0; i < gDeviceCount; i++)
      if (t(gDevices[i].info)) return i;
  // Reached when no test matches, for example when the list holds nothing but emulated devices of
  // kind 1 at level 0.
  return 0;
}

// A negative index keeps the present choice if it is still in the list; an index outside the list
// falls back to the default. After a name that matched nothing, the choice is -1, so this picks
// the default. With an empty list it stays -1.
void selectSoundDevice(int index) {
  if (gSoundDevice) FATAL("selectSoundDevice - device already open.");
  if (index < 0) index = gSelected;
  buildDeviceList();
  gSelected = index >= 0 && index < gDeviceCount ? index : pickDefaultSoundDevice();
}

// Selects the device of that name (any case); none when no name matches. The stand-in for no
// device is never chosen by name: a start that found no device named it, and a later start with
// one plays through the default instead of staying silent.
void selectSoundDeviceByName(const char* name) {
  buildDeviceList();
  gSelected = -1;
  // The loop runs to the end, so of several devices with the same name the last one is chosen.
  for (int i = 0; i < gDeviceCount; i++)
    if (!gDevices[i].info.noOutput && strcasecmp(gDevices[i].info.name, name) == 0) gSelected = i;
}

const char* getSelectedSoundDeviceName() {
  buildDeviceList();
  return gSelected >= 0 && gSelected < gDeviceCount ? gDevices[gSelected].info.name : "";
}

const char* getStoredSoundDeviceName() {
  buildDeviceList();
  return gSelected >= 0 && gSelected < gDeviceCount && !gDevices[gSelected].info.noOutput
             ? gDevices[gSelected].info.name
             : "";
}

int getSelectedSoundDevice() { return gSelected; }

// Closes a device that is open, which also stops output and frees the samples, and then opens the
// chosen one. Returns 0 when the old device won't close, no device is listed or create fails.
// Output doesn't start here; startSoundOutput does that.
int openSoundDevice() {
  if (!closeSoundDevice()) return 0;
  selectSoundDevice(-1);
  if (gSelected < 0) return 0;
  // Every family we have plays through the engine's mixer; each opens its own kind.
  const SListedDevice& d = gDevices[gSelected];
  SoundDevice* device = d.family->create(d.info.index);
  if (!device) return 0;
  gSoundDevice = device;
  // Remembered here because getSoundDeviceMode answers from this variable without asking the
  // device.
  gSoundDeviceMode = device->getMode();
  debugPrintf("SOUND: Opened '%s'\n", d.info.name);
  return 1;
}

// The order matters: stopping output kills the voices, which point at samples, before the samples
// are freed, and both happen while the device still exists. If the device refuses to close, it
// stays in gSoundDevice and 0 is returned.
int closeSoundDevice() {
  if (!stopSoundOutput()) return 0;
  freeEverySample();
  if (gSoundDevice) {
    if (!gSoundDevice->close()) return 0;
    delete gSoundDevice;
  }
  gSoundDevice = nullptr;
  gSoundDeviceMode = 0;
  return 1;
}

bool isSoundDeviceOpen() { return gSoundDevice != nullptr; }
bool isSoundOutputActive() { return gOutputActive; }

// Output counts as stopped, and the mix buffers are freed, only once the device has stopped. When
// it refuses, 0 is returned with the active flag and the buffers unchanged, though the voices are
// already gone. Without a device this succeeds.
int stopSoundOutput() {
  debugPrint("SOUND: Stopping sound output\n");
  killAllVoices();
  if (gSoundDevice && !gSoundDevice->stop()) return 0;
  gOutputActive = false;
  freeMixBuffers();
  return 1;
}

// Sets the output mode, clears the mixer, hands the device the listener and reverb state and then
// starts it. Needs an open device; a call while output is active returns 1 and changes nothing.
int startSoundOutput() {
  debugPrint("SOUND: Starting sound output...\n");
  if (!gSoundDevice) {
    debugPrint("failed - no device open\n");
    return 0;
  }
  if (isSoundMuted()) {
    debugPrint("failed - sound is muted\n");
    // While muted, the result is that of the stop: 1 here means that output is off, so ask
    // isSoundOutputActive whether anything plays.
    return stopSoundOutput();
  }
  if (gOutputActive) {
    debugPrint("already active\n");
    return 1;
  }
  // Held until the device has started, so the polling thread can't service the sound while the
  // mode, buffers and mixer are being replaced. Both ways out below release it.
  lockSound();
  bool modeSet = setSoundOutputMode(gBits, gChannels, gHz) != 0;
  // A mode the device refuses (an edited settings file, another machine's choice) would leave the
  // game silent: say so and play on the default mode.
  if (!modeSet && (gBits != kDefaultBits || gChannels != kDefaultChannels || gHz != kDefaultHz)) {
    debugPrintf("SOUND: Output mode of %d bits, %d channels, %d Hz refused - using the default mode\n", gBits,
                gChannels, gHz);
    // This also overwrites gBits, gChannels and gHz, so the default mode is what
    // getSoundOutputMode reports from now on.
    modeSet = setSoundOutputMode(kDefaultBits, kDefaultChannels, kDefaultHz) != 0;
  }
  if (!modeSet) {
    debugPrint("failed - can't set output mode\n");
    unlockSound();
    return 0;
  }
  // Clears what earlier output may have left in the mix history; channels without a buffer are
  // skipped.
  for (int c = 0; c < kMaxOutputChannels; c++)
    if (gMixBuffers.history[c])
      memset(gMixBuffers.history[c], 0, size_t(gMixBuffers.blockCount) * size_t(gMixBuffers.mixLength) * 4);
  resetMixer();
  // Brings the device up to date before it starts. setSoundReverb, for one, merely stores its
  // values while no device is open, so they reach the device here.
  const SListener& l = gListeners[0];
  gSoundDevice->setListenerPos(l.pos[0], l.pos[1], l.pos[2]);
  gSoundDevice->setListenerOrient(l.right[0], l.right[1], l.right[2], l.up[0], l.up[1], l.up[2], l.forward[0],
                                  l.forward[1], l.forward[2]);
  gSoundDevice->setListenerVel(l.vel[0], l.vel[1], l.vel[2]);
  gSoundDevice->setDistanceUnit(gSoundDistanceUnit);
  gSoundDevice->setReverb(gReverbEnvironment, gReverbMix, gReverbDecay);
  gSoundStartTime = soundTicks();
  int result;
  if (gSoundDevice->start()) {
    debugPrint("SOUND: Started ok\n");
    // Set after the mode change above, because setSoundOutputMode is fatal while output is active.
    gOutputActive = true;
    result = 1;
  } else {
    debugPrint("failed - can't start device\n");
    result = 0;
  }
  unlockSound();
  return result;
}

// Corrects the request, stores it and offers it to the device. 24 bits become 16, 0 channels
// become 1 and a rate of 0 or less becomes 22050. The stored values stay even when the device
// refuses them, and without a device they wait for the next startSoundOutput. Output must be
// stopped first.
int setSoundOutputMode(int bits, int channels, int hz) {
  if (gOutputActive) FATAL("setSoundOutputMode - can't do this while sound active!");
  // An edited settings file may ask for what no device takes; the mixer writes 8 or 16 bits.
  gBits = bits == 8 ? 8 : 16;
  gChannels = channels < 1 ? 1 : channels > kMaxOutputChannels ? kMaxOutputChannels : channels;
  gHz = hz > 0 ? hz : 22050;
  bits = gBits, channels = gChannels, hz = gHz;
  if (!gSoundDevice) return 1;
  int framesPerBlock = 0;
  if (!gSoundDevice->setOutputMode(bits, channels, hz, &framesPerBlock)) return 0;
  // A device that mixes in software reports a block size and gets mix buffers to match; when the
  // size stays 0, none are allocated here.
  if (framesPerBlock > 0) {
    gMixChannels = channels;
    allocMixBuffers(framesPerBlock, 4);
  }
  return 1;
}

void getSoundOutputMode(int* bits, int* channels, int* hz) {
  if (bits) *bits = gBits;
  if (channels) *channels = gChannels;
  if (hz) *hz = gHz;
}

int getSoundOutputBits() { return gBits; }
int getSoundOutputChannels() { return gChannels; }
int getSoundOutputHz() { return gHz; }
// These three change one value and pass the other two as stored, so the whole mode is set again
// and the same rule holds: fatal while output is active.
int setSoundOutputBits(int bits) { return setSoundOutputMode(bits, gChannels, gHz); }
int setSoundOutputChannels(int channels) { return setSoundOutputMode(gBits, channels, gHz); }
int setSoundOutputHz(int hz) { return setSoundOutputMode(gBits, gChannels, hz); }

void enableHwSoundMixing(int level) {
  if (gSoundDevice) FATAL("enableHwSoundMixing - Can't do this while the device is open.");
  gHwMixing = level;
}

int getHwSoundMixing() { return gHwMixing; }
int getMixedBufferCount() { return gMixedBufferCount; }

// The values are stored as well as sent, so a device opened later receives them when output
// starts.
void setSoundReverb(int environment, float mix, float decay) {
  lockSound();
  gReverbEnvironment = environment, gReverbMix = mix, gReverbDecay = decay;
  if (gSoundDevice) gSoundDevice->setReverb(environment, mix, decay);
  unlockSound();
}

const char* reverbEnvironmentName(int environment) {
  static const char* const kNames[] = {"None",        "Generic",        "PaddedCell", "Room",      "Bathroom",
                                       "LivingRoom",  "StoneRoom",      "Auditorium", "ConcertHall", "Cave",
                                       "Arena",       "Hangar",         "CarpetedHallway", "Hallway", "StoneCorridor",
                                       "Alley",       "Forest",         "City",       "Mountains", "Quarry",
                                       "Plain",       "ParkingLot",     "SewerPipe",  "UnderWater"};
  return environment >= 0 && environment < 24 ? kNames[environment] : "???";
}

// Puts channels and the first listener into their starting state and chooses the devices, but
// opens none. Channels get full volume, unchanged frequency and are enabled.
void initSound() {
  for (int c = 0; c < kNumSfxChannels; c++) {
    setSfxChannelFreq(c, 1.0f);
    setSfxChannelVol(c, 1.0f);
    enableSfxChannel(c, true);
  }
  setSoundDistanceUnit(1.0f);
  lockSound();
  SListener& l = gListeners[0];
  // At the origin, at rest, with right, up and forward along x, y and z.
  l = SListener{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Marks the listener as changed, so the flush in the outermost unlockSound can pass it on.
  gListenerDirty |= kSfxDirtyPos | kSfxDirtyOrient | kSfxDirtyVel;
  unlockSound();
  // Skipped while a device is open, because selectSoundDevice is fatal then.
  if (!gSoundDevice) selectSoundDevice(-1);
  selectRecordingDevice(-1);
}

// Output and device go first, and the sample cache and table last, when no voice uses them any
// more. Results of the steps are ignored, so a device that refuses to stop doesn't keep the rest
// from running.
void shutdownSound() {
  if (gShutdownDepth != 0) return;
  gShutdownDepth = 1;
  stopSoundOutput();
  closeSoundDevice();
  stopRecording();
  closeRecordingDevice();
  resetSampleCache();
  freeSampleTable();
  gShutdownDepth = 0;
}

// ---- Recording

namespace {
SoundRecordingDevice* gRecorder = nullptr;  // nothing creates one
bool gRecording = false;
int gRecordingCount = -1;
int gRecordingSelected = -1;
int gRecBits = 8, gRecChannels = 1, gRecHz = 11025, gRecFlag = 0;
}  // namespace

// The first call turns -1 into 0; the list holds no entries.
int getNumRecordingDevices() {
  if (gRecordingCount < 0) gRecordingCount = 0;
  return gRecordingCount;
}

void getRecordingDeviceInfo(int index, RecordingDeviceInfo*) {
  if (index < 0 || index >= getNumRecordingDevices()) FATAL("getRecordingDeviceInfo - invalid index");
}

int pickDefaultRecordingDevice() { return getNumRecordingDevices() == 0 ? -1 : 0; }

// Works like selectSoundDevice: a negative index keeps the present choice and an invalid one takes
// the default, which is -1 for an empty list.
void selectRecordingDevice(int index) {
  if (gRecorder) FATAL("selectRecordingDevice - device already open.");
  if (index < 0) index = gRecordingSelected;
  gRecordingSelected = index >= 0 && index < getNumRecordingDevices() ? index : pickDefaultRecordingDevice();
}

// Returns 0 on every path, since there is no recorder to create; callers must expect recording to
// be unavailable.
int openRecordingDevice() {
  if (gRecorder && !closeRecordingDevice()) return 0;
  selectRecordingDevice(-1);
  return 0;
}

int closeRecordingDevice() {
  SoundRecordingDevice* recorder = gRecorder;
  if (!recorder) return 1;
  lockSound();
  int ok = recorder->stop() && recorder->close();
  unlockSound();
  return ok;
}

bool isRecordingDeviceOpen() { return gRecorder != nullptr; }
bool isRecordingActive() { return gRecorder && gRecording; }
int getSelectedRecordingDevice() { return gRecordingSelected; }

// Stores the format before asking the recorder, so a refused format is kept too. Without a
// recorder the call succeeds. Any nonzero flag becomes 1.
int setRecordingFormat(int bits, int channels, int hz, int flag) {
  if (gRecording) FATAL("setRecordingFormat - can't do this while recording active!");
  gRecBits = bits, gRecChannels = channels, gRecHz = hz, gRecFlag = flag ? 1 : 0;
  return gRecorder ? gRecorder->setFormat(bits, channels, hz, gRecFlag) != 0 : 1;
}

void getRecordingFormat(int* bits, int* channels, int* hz, int* flag) {
  if (bits) *bits = gRecBits;
  if (channels) *channels = gRecChannels;
  if (hz) *hz = gRecHz;
  if (flag) *flag = gRecFlag;
}

// Sends the stored format again before starting, so values set while there was no recorder take
// effect. Already recording counts as success.
int startRecording() {
  if (!gRecorder) return 0;
  if (gRecording) return 1;
  if (!setRecordingFormat(gRecBits, gRecChannels, gRecHz, gRecFlag) || !gRecorder->start()) return 0;
  gRecording = true;
  return 1;
}

// Returns -1 when nothing is being recorded, which differs from a read of 0 bytes.
int readRecordedData(void* buffer, int bytes) { return gRecording && gRecorder ? gRecorder->read(buffer, bytes) : -1; }

// Succeeds without a recorder, so shutdownSound can call it regardless. If the recorder refuses to
// stop, the recording flag stays set.
int stopRecording() {
  if (gRecorder && !gRecorder->stop()) return 0;
  gRecording = false;
  return 1;
}
