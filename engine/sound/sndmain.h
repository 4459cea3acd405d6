// The engine sound system's interface: sound starts and their options, handle operations, volume
// channels, listeners, the service passes and the output device control.
// Thread-safety: startSoundThread's polling thread runs serviceSound (device poll, mixing, streams,
// flush) under the sound lock; every other call is the game thread's. What the polling thread reads
// (voices, channels, listeners, the distance unit) the game thread changes only under the lock, and
// a voice's followed source is read on the game thread alone (sfxslot.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/sound/sfxslot.h"
#include "engine/sound/sounddevice.h"

struct SampleInfo;
class CIniFile;

constexpr int kNumSfxChannels = 32;
constexpr int kMaxListeners = 4;
constexpr int kMaxSoundDevices = 8;
constexpr float kSpeedOfSound = 1116.4f;  // feet per second
constexpr uint32_t kSoundTicksPerSecond = 1179648;

// ---- Options stack and starts
constexpr int kSfxOptionsDepth = 8;
void pushSfxOptions();
void popSfxOptions();
// The top record (what the next start uses).
SfxOptions* getNextSfxOptions();
void resetNextSfxOptions();
void setNextSfxChannel(int channel);
void setNextSfxPos(float x, float y, float z);
void setNextSfxPosSource(const float* source);
void setNextSfxPosSourceDouble(const double* source);
void setNextSfxVel(float x, float y, float z);
void setNextSfxVelSource(const float* source);
void setNextSfxVelSourceDouble(const double* source);
void setNextSfxVol(float vol);
void setNextSfxFreq(float freq);
void setNextSfxDelay(float seconds);
void setNextSfxUserData(int index, uint32_t value);
void setNextSfxOptFlags(int flags);
void addNextSfxOptFlags(int flags);
void clearNextSfxOptFlags(int flags);
void setNextSfxDistances(float ref, float min, float max);
void setNextSfxPlayPos(float position, int unit);
void setNextSfxPriority(int priority);

uint32_t startSfx(const char* name);
uint32_t playSfx(const char* name);
uint32_t playSfxAt(const char* name, float x, float y, float z);
uint32_t playSfxAtSource(const char* name, const float* source);
uint32_t playSfxAtSourceDouble(const char* name, const double* source);
// The serial counter (for tests: the next start takes counter + 1).
extern int32_t gSfxSerial;

// ---- Handles
SfxSlot* getSfxSlot(uint32_t handle, bool check);
bool isSfxActive(uint32_t handle);
bool stopSfx(uint32_t handle);
bool fadeSfx(uint32_t handle, float targetVol, float seconds, bool stop);
bool setSfxPos(uint32_t handle, float x, float y, float z);
bool setSfxPosSource(uint32_t handle, const float* source);
bool setSfxPosSourceDouble(uint32_t handle, const double* source);
bool setSfxVel(uint32_t handle, float x, float y, float z);
bool setSfxVelSource(uint32_t handle, const float* source);
bool setSfxVelSourceDouble(uint32_t handle, const double* source);
bool setSfxVol(uint32_t handle, float vol);
bool setSfxFreq(uint32_t handle, float freq);
bool setSfxUserData(uint32_t handle, int index, uint32_t value);
bool setSfxDebug(uint32_t handle, int flag);
bool getSfxOptions(uint32_t handle, SfxOptions* out);
bool getSfxSampleInfo(uint32_t handle, SampleInfo* out);
double getSfxPlaybackPos(uint32_t handle, int unit);
bool pollHwPlaybackPos(SfxSlot* voice);
void stopAllSfx();
void stopSfxUsingMemory(const void* start, size_t size);
uint32_t getFirstSfx();
uint32_t getNextSfx(uint32_t handle);
int countPlayingSfx();
// Writes at most size bytes (terminator included).
void listSfxSlots(char* text, size_t size);
bool isSoundMuted();
bool muteSound(bool mute);
bool createUserSample(const SampleInfo* info);

// ---- Channels
void setSfxChannelVol(int channel, float vol);
float getSfxChannelVol(int channel);
void setSfxChannelFreq(int channel, float freq);
float getSfxChannelFreq(int channel);
void enableSfxChannel(int channel, bool enable);
bool isSfxChannelEnabled(int channel);
void setNumberOfSfxChannels(int count);
int getNumberOfSfxChannels();

// ---- Listeners and ears
struct SListener {
  float pos[3];
  float vel[3];
  float right[3], up[3], forward[3];
};
extern SListener gListeners[kMaxListeners];
extern int32_t gNumListeners;
extern int32_t gCurrentListener;
extern uint32_t gListenerDirty;
extern float gEarPos[kMaxOutputChannels][3];
extern float gSoundDistanceUnit;  // feet per world unit
void setNumberOfListeners(int count);
void setCurrentListener(int index);
void setListenerPos(float x, float y, float z);
void setListenerOrient(float rx, float ry, float rz, float ux, float uy, float uz, float fx, float fy, float fz);
void setListenerVel(float x, float y, float z);
void setSoundDistanceUnit(float feetPerUnit);
bool isInListenerRange(float x, float y, float z, float radius);
int findNearestListener(float x, float y, float z);
void computeEarPositions();

// ---- Lock, flush, service, thread
// Time in ticks of 1/1,179,648 s; the engine's own clock until start-up hands over the game timer.
uint32_t soundTicks();
void setSoundTimer(uint32_t (*timer)());
// The timer in place (listed with the start-up links).
extern uint32_t (*gSoundTimer)();
void flushSfxChanges(bool force);
bool startSoundThread(double period);
bool killSoundThread();
bool isSoundThreadRunning();
// True on the polling thread that startSoundThread started.
bool isSoundPollingThread();
// Threadless: startSoundThread starts no thread and the program calls pollSound itself, once a
// frame, so that sound keeps step with a clock the program drives. Each service then mixes the
// frames of the clock's time since the last one, and none ahead, but never more than `longestFrame`
// ticks: a stretch the program spent without servicing the sound (a picture held, a level
// loading) counts as one frame. So a voice ends in the same frame after its start however many
// frames came before. Set before the output starts.
void setSoundThreadless(bool threadless, uint32_t longestFrame = kSoundTicksPerSecond / 4);
bool isSoundThreadless();
// The most one threadless service mixes, in ticks.
uint32_t getSoundThreadlessFrame();
void pollSound();
void pollSoundSync();
// One service pass as the polling thread runs it (skipped within 1/15 s of the last one).
void serviceSound(bool fromThread, double lockWaitSeconds);
// Fills frames of mixed output for each output channel; nothing when the format differs from the
// output mode or there are no mix buffers. The mixer works a whole mix buffer ahead: the voices
// move on a buffer at a time, and the frames not asked for wait for the next call.
void nextMixingBuffer(void* const* outputs, int bits, int channels, int hz, int frames, int stride);
// The same, mixed now and none ahead: the voices move on by exactly the frames asked for (a
// threadless output's service). Frames left from a call above come first.
void mixFramesNow(void* const* outputs, int bits, int channels, int hz, int frames, int stride);
void setMaxSwSoundLatency(float seconds);
float getMaxSwSoundLatency();
void loadSoundSettings(CIniFile* ini);
void saveSoundSettings(CIniFile* ini);
void getMixLevel(int channel, float* peak, float* mean);
// The spectrum level of the band lowHz .. highHz (at least one bin) of the output channel's newest
// mix buffer; 0 without mix buffers.
float getMixBandLevel(int channel, float lowHz, float highHz);

// ---- Output control and devices
// A device family: enumerate fills entry `index` of the family (false past its end); create opens
// the family's device `index`. Families are asked in the order they registered.
struct SSoundDeviceFamily {
  int32_t kind;
  bool (*enumerate)(int index, SoundDeviceInfo* out);
  SoundDevice* (*create)(int index);
};
void registerSoundDeviceFamily(const SSoundDeviceFamily* family);
// Forgets the device list and the families (tests).
void resetSoundDeviceFamilies();

void initSound();
void shutdownSound();
int startSoundOutput();
int stopSoundOutput();
int setSoundOutputMode(int bits, int channels, int hz);
void getSoundOutputMode(int* bits, int* channels, int* hz);
int getSoundOutputBits();
int getSoundOutputChannels();
int getSoundOutputHz();
int setSoundOutputBits(int bits);
int setSoundOutputChannels(int channels);
int setSoundOutputHz(int hz);
int getNumSoundDevices();
void getSoundDeviceInfo(int index, SoundDeviceInfo* out);
int pickDefaultSoundDevice();
void selectSoundDevice(int index);
int getSelectedSoundDevice();
void selectSoundDeviceByName(const char* name);
// "" when none is selected.
const char* getSelectedSoundDeviceName();
// The name the settings keep: the selected device's, or "" when none or the stand-in for no
// device is selected.
const char* getStoredSoundDeviceName();
int openSoundDevice();
int closeSoundDevice();
bool isSoundDeviceOpen();
bool isSoundOutputActive();
void enableHwSoundMixing(int level);
int getHwSoundMixing();
int getMixedBufferCount();
// Set while the tool windows play a sound to its end: output that starts then keeps playing while
// the program's window is inactive. Those windows are its only writer.
extern uint8_t gSoundGlobalFocus;
// The time output last started (the device voice poll measures from it).
extern uint32_t gSoundStartTime;
extern int32_t gMixedBufferCount;

void setSoundReverb(int environment, float mix, float decay);
const char* reverbEnvironmentName(int environment);

// ---- Recording: no family exists, so the list is always empty.
struct RecordingDeviceInfo {
  char name[256];
  int32_t kind;
  int32_t reserved;
};
class SoundRecordingDevice {
 public:
  virtual ~SoundRecordingDevice() = default;
  virtual int close() = 0;
  virtual int start() = 0;
  virtual int stop() = 0;
  virtual int setFormat(int bits, int channels, int hz, int flag) = 0;
  virtual int read(void* buffer, int bytes) = 0;
};
int getNumRecordingDevices();
void getRecordingDeviceInfo(int index, RecordingDeviceInfo* out);
int pickDefaultRecordingDevice();
void selectRecordingDevice(int index);
int openRecordingDevice();
int closeRecordingDevice();
bool isRecordingDeviceOpen();
bool isRecordingActive();
int getSelectedRecordingDevice();
int setRecordingFormat(int bits, int channels, int hz, int flag);
void getRecordingFormat(int* bits, int* channels, int* hz, int* flag);
int startRecording();
int readRecordedData(void* buffer, int bytes);
int stopRecording();
