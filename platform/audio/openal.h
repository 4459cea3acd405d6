// A thin layer over OpenAL Soft: the device list, one open device with its context, sources fed
// through queued buffers, the listener with deferred updates, and one EAX reverb slot.
// Every call works on the current context; callers serialise their calls.
// Thread-safety: OpenAL's mixing thread runs none of our code; the sound device calls this layer from
// the sound thread and the game thread, which must hold the sound lock while output runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::al {

// The output devices OpenAL offers, and the name of its default one ("" when none).
std::vector<std::string> deviceNames();
std::string defaultDeviceName();

// Opens a device and makes a context on it current. False with the reason in lastError().
bool openDevice(const char* name);
void closeDevice();
bool isOpen();
// The device takes effects (ALC_EXT_EFX).
bool hasEfx();

// The text of the last failed call (an AL or ALC error name and what it means).
const char* lastError();
// True when no AL error is pending; otherwise records it for lastError().
bool ok();

// 3D or not: inverse clamped distance or no distance model.
void setDistanceModel(bool inverseClamped);
// Air absorption and reverb (EFX) and the speed of sound follow the unit.
void setMetersPerUnit(float meters);
void setListenerPos(float x, float y, float z);
void setListenerVel(float x, float y, float z);
void setListenerOrient(const float at[3], const float up[3]);
// Changes wait until processUpdates.
void deferUpdates();
bool processUpdates();

uint32_t newSource();
void deleteSource(uint32_t source);
uint32_t newBuffer();
void deleteBuffer(uint32_t buffer);
// bits 8 (unsigned) or 16 (signed), 1 or 2 channels.
bool bufferData(uint32_t buffer, int bits, int channels, const void* data, int bytes, int hz);
// Frames the buffer holds (0 for none).
int bufferFrames(uint32_t buffer);
bool queue(uint32_t source, uint32_t buffer);
int processedCount(uint32_t source);
int queuedCount(uint32_t source);
uint32_t unqueue(uint32_t source);
// Drops every buffer from the queue (the source must be stopped).
void unqueueAll(uint32_t source);
bool play(uint32_t source);
bool stop(uint32_t source);
bool isPlaying(uint32_t source);
// Frames played from the head of the queue.
int sampleOffset(uint32_t source);
bool setGain(uint32_t source, float gain);
bool setPitch(uint32_t source, float pitch);
bool setPosition(uint32_t source, float x, float y, float z);
bool setVelocity(uint32_t source, float x, float y, float z);
bool setRelative(uint32_t source, bool relative);
bool setDistances(uint32_t source, float reference, float maximum, float rolloff);
bool setSend(uint32_t source, uint32_t slot);

// EAX reverb properties in EFX units.
struct SReverb {
  float density, diffusion, gain, gainHF, gainLF, decayTime, decayHFRatio, decayLFRatio;
  float reflectionsGain, reflectionsDelay, lateReverbGain, lateReverbDelay;
  float echoTime, echoDepth, modulationTime, modulationDepth, airAbsorptionGainHF;
  float hfReference, lfReference, roomRolloffFactor;
  bool decayHFLimit;
};
// One auxiliary slot holding an EAX reverb effect; 0 on failure.
uint32_t newReverbSlot();
bool setReverb(uint32_t slot, const SReverb& reverb);
void deleteReverbSlot(uint32_t slot);

}  // namespace plat::al
