/*
 * Wraps one OpenAL device and its context, kept in file-level state together with the single
 * reverb effect and the last error text. Opening a device comes first, since the AL calls act on
 * the current context. Most calls that change something end in ok(), which takes the pending AL
 * error and turns it into text and a false or 0 result. Sound travels from bufferData into a
 * buffer, through queue onto a source, and back out through unqueue once played.
 */
#include "platform/audio/openal.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <cstdio>
#include <cstring>

namespace plat::al {

namespace {

ALCdevice* gDevice = nullptr;
ALCcontext* gContext = nullptr;
// The effect behind the reverb slot. Callers only hold the slot's id, so the effect's id is kept
// here for setReverb and deleteReverbSlot.
uint32_t gEffect = 0;
char gError[256] = "";

const char* alErrorText(ALenum e) {
  switch (e) {
    case AL_INVALID_NAME: return "AL_INVALID_NAME: a bad name (ID) was passed";
    case AL_INVALID_ENUM: return "AL_INVALID_ENUM: an invalid enum value was passed";
    case AL_INVALID_VALUE: return "AL_INVALID_VALUE: an invalid value was passed";
    case AL_INVALID_OPERATION: return "AL_INVALID_OPERATION: the requested operation is not valid";
    case AL_OUT_OF_MEMORY: return "AL_OUT_OF_MEMORY: the requested operation resulted in running out of memory";
    default: return "AL error: unknown error";
  }
}

const char* alcErrorText(ALCenum e) {
  switch (e) {
    case ALC_INVALID_DEVICE: return "ALC_INVALID_DEVICE: a bad device was passed";
    case ALC_INVALID_CONTEXT: return "ALC_INVALID_CONTEXT: a bad context was passed";
    case ALC_INVALID_ENUM: return "ALC_INVALID_ENUM: an unknown enum value was passed";
    case ALC_INVALID_VALUE: return "ALC_INVALID_VALUE: an invalid value was passed";
    case ALC_OUT_OF_MEMORY: return "ALC_OUT_OF_MEMORY: the requested operation resulted in running out of memory";
    default: return "ALC error: the device could not be opened";
  }
}

void setError(const char* text) { snprintf(gError, sizeof gError, "%s", text); }

// OpenAL packs its list as zero-terminated names one after another, closed by an empty one: "A",
// "BC", "" gives two names. A null list gives none.
std::vector<std::string> splitList(const char* list) {
  std::vector<std::string> names;
  for (; list && *list; list += strlen(list) + 1) names.emplace_back(list);
  return names;
}

bool enumerateAll() { return alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE; }

// Any width other than 8 is taken as 16. The 0 for other channel counts lets bufferData refuse
// them before it calls OpenAL.
ALenum format(int bits, int channels) {
  if (channels == 1) return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  if (channels == 2) return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
  return 0;
}

}  // namespace

std::vector<std::string> deviceNames() {
  return splitList(alcGetString(nullptr, enumerateAll() ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER));
}

std::string defaultDeviceName() {
  const char* name =
      alcGetString(nullptr, enumerateAll() ? ALC_DEFAULT_ALL_DEVICES_SPECIFIER : ALC_DEFAULT_DEVICE_SPECIFIER);
  return name ? name : "";
}

bool openDevice(const char* name) {
  // The old device goes first, so a failed open leaves none open. A null name asks OpenAL for its
  // default device.
  closeDevice();
  gDevice = alcOpenDevice(name);
  if (!gDevice) {
    // OpenAL's own code here (often "out of memory") does not say why: there is no device it
    // can play on.
    alcGetError(nullptr);
    setError("no sound output device could be opened");
    return false;
  }
  gContext = alcCreateContext(gDevice, nullptr);
  if (!gContext || !alcMakeContextCurrent(gContext)) {
    // The error is read before closeDevice, because it is asked of the device that closeDevice is
    // about to close.
    setError(alcErrorText(alcGetError(gDevice)));
    closeDevice();
    return false;
  }
  // Drops any leftover error so that the first ok() on this context judges its own call.
  alGetError();
  return true;
}

void closeDevice() {
  // The order matters: a context is released as current before it is destroyed, and a device can
  // be closed only once its contexts are gone. With nothing open this does nothing harmful, so
  // openDevice can call it at any time.
  if (gContext) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(gContext);
  }
  if (gDevice) alcCloseDevice(gDevice);
  gContext = nullptr;
  gDevice = nullptr;
  gEffect = 0;
}

bool isOpen() { return gContext != nullptr; }
// The null check matters because asking about a null device is a valid query, but not about the
// open device.
bool hasEfx() { return gDevice && alcIsExtensionPresent(gDevice, "ALC_EXT_EFX") == ALC_TRUE; }
const char* lastError() { return gError; }

bool ok() {
  // AL holds the first error until it is read, and reading clears it. One check can therefore
  // cover several calls, but it also picks up an error left by an earlier unchecked call. Success
  // leaves the previous lastError() text in place.
  ALenum e = alGetError();
  if (e == AL_NO_ERROR) return true;
  setError(alErrorText(e));
  return false;
}

void setDistanceModel(bool inverseClamped) { alDistanceModel(inverseClamped ? AL_INVERSE_DISTANCE_CLAMPED : AL_NONE); }
void setMetersPerUnit(float meters) {
  // Written this way round, the test also turns away NaN, and it keeps zero out of the division
  // below. At 0.5 metres per unit the speed of sound becomes 686.6 units per second.
  if (!(meters > 0)) return;
  if (hasEfx()) alListenerf(AL_METERS_PER_UNIT, meters);
  // The speed of sound is given in units per second, so Doppler follows the unit too.
  alSpeedOfSound(343.3f / meters);
}
void setListenerPos(float x, float y, float z) { alListener3f(AL_POSITION, x, y, z); }
void setListenerVel(float x, float y, float z) { alListener3f(AL_VELOCITY, x, y, z); }
void setListenerOrient(const float at[3], const float up[3]) {
  const float v[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
  alListenerfv(AL_ORIENTATION, v);
}
void deferUpdates() { alDeferUpdatesSOFT(); }
bool processUpdates() {
  alProcessUpdatesSOFT();
  // The listener setters return nothing, so an error from one of them can first show up here.
  return ok();
}

uint32_t newSource() {
  ALuint s = 0;
  alGenSources(1, &s);
  return ok() ? s : 0;
}
void deleteSource(uint32_t source) {
  if (!source) return;
  alSourceStop(source);
  // Detaching the queue frees its buffers for deletion, since OpenAL refuses to delete a buffer
  // that a source still holds. The stop comes first because a playing source does not let go of
  // its buffers.
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
  alGetError();
}
uint32_t newBuffer() {
  ALuint b = 0;
  alGenBuffers(1, &b);
  return ok() ? b : 0;
}
void deleteBuffer(uint32_t buffer) {
  if (!buffer) return;
  alDeleteBuffers(1, &buffer);
  // The error is thrown away, so a buffer still attached to a source survives this call silently.
  // Detach it first with unqueueAll or deleteSource.
  alGetError();
}

bool bufferData(uint32_t buffer, int bits, int channels, const void* data, int bytes, int hz) {
  ALenum f = format(bits, channels);
  if (!f) {
    setError("AL_INVALID_ENUM: no buffer format for that many channels");
    return false;
  }
  alBufferData(buffer, f, data, bytes, hz);
  return ok();
}

int bufferFrames(uint32_t buffer) {
  ALint bytes = 0, bits = 0, channels = 0;
  alGetBufferi(buffer, AL_SIZE, &bytes);
  alGetBufferi(buffer, AL_BITS, &bits);
  alGetBufferi(buffer, AL_CHANNELS, &channels);
  // Bytes are divided by the size of one frame: 4000 bytes of 16-bit stereo are 4000 / (2 * 2) =
  // 1000 frames. The checks on bits and channels keep the divisor above zero.
  return ok() && bits >= 8 && channels > 0 ? bytes / (bits / 8 * channels) : 0;
}

bool queue(uint32_t source, uint32_t buffer) {
  alSourceQueueBuffers(source, 1, &buffer);
  return ok();
}
int processedCount(uint32_t source) {
  ALint n = 0;
  // A failed query leaves n at 0 and its error pending for the next ok().
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &n);
  return n;
}
int queuedCount(uint32_t source) {
  ALint n = 0;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &n);
  return n;
}
uint32_t unqueue(uint32_t source) {
  ALuint b = 0;
  // Takes the oldest buffer, and only if it has been played through; otherwise OpenAL raises an
  // error and the result is 0. Check processedCount first.
  alSourceUnqueueBuffers(source, 1, &b);
  return ok() ? b : 0;
}
void unqueueAll(uint32_t source) {
  alSourcei(source, AL_BUFFER, 0);
  alGetError();
}
bool play(uint32_t source) {
  alSourcePlay(source);
  return ok();
}
bool stop(uint32_t source) {
  alSourceStop(source);
  return ok();
}
bool isPlaying(uint32_t source) {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  // Paused counts as not playing, and so does a source that ran out of queued buffers, which
  // OpenAL stops by itself.
  return state == AL_PLAYING;
}
int sampleOffset(uint32_t source) {
  ALint offset = 0;
  // Played buffers still in the queue are counted too, so the offset drops when they are unqueued.
  alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
  return offset;
}
bool setGain(uint32_t source, float gain) {
  alSourcef(source, AL_GAIN, gain);
  return ok();
}
bool setPitch(uint32_t source, float pitch) {
  alSourcef(source, AL_PITCH, pitch);
  return ok();
}
bool setPosition(uint32_t source, float x, float y, float z) {
  alSource3f(source, AL_POSITION, x, y, z);
  return ok();
}
bool setVelocity(uint32_t source, float x, float y, float z) {
  alSource3f(source, AL_VELOCITY, x, y, z);
  return ok();
}
bool setRelative(uint32_t source, bool relative) {
  alSourcei(source, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
  return ok();
}
bool setDistances(uint32_t source, float reference, float maximum, float rolloff) {
  alSourcef(source, AL_REFERENCE_DISTANCE, reference);
  alSourcef(source, AL_MAX_DISTANCE, maximum);
  alSourcef(source, AL_ROLLOFF_FACTOR, rolloff);
  return ok();
}
bool setSend(uint32_t source, uint32_t slot) {
  // Uses the source's send 0 without a filter. Slot 0 disconnects the send.
  alSource3i(source, AL_AUXILIARY_SEND_FILTER, ALint(slot), 0, AL_FILTER_NULL);
  return ok();
}

uint32_t newReverbSlot() {
  if (!hasEfx()) {
    setError("ALC_EXT_EFX: the device takes no effects");
    return 0;
  }
  ALuint slot = 0, effect = 0;
  alGenAuxiliaryEffectSlots(1, &slot);
  if (!ok()) return 0;
  alGenEffects(1, &effect);
  // The effect id is kept only once the effect has accepted the EAX reverb type. Any failure from
  // here on deletes what was made, and lastError() keeps the reason because the cleanup's own
  // errors are dropped.
  if (ok()) {
    alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    if (ok()) {
      gEffect = effect;
      return slot;
    }
    alDeleteEffects(1, &effect);
  }
  alDeleteAuxiliaryEffectSlots(1, &slot);
  alGetError();
  return 0;
}

bool setReverb(uint32_t slot, const SReverb& r) {
  // The properties go to the one shared effect, whichever slot is passed, so the layer supports
  // one reverb slot at a time.
  const ALuint e = gEffect;
  alEffectf(e, AL_EAXREVERB_DENSITY, r.density);
  alEffectf(e, AL_EAXREVERB_DIFFUSION, r.diffusion);
  alEffectf(e, AL_EAXREVERB_GAIN, r.gain);
  alEffectf(e, AL_EAXREVERB_GAINHF, r.gainHF);
  alEffectf(e, AL_EAXREVERB_GAINLF, r.gainLF);
  alEffectf(e, AL_EAXREVERB_DECAY_TIME, r.decayTime);
  alEffectf(e, AL_EAXREVERB_DECAY_HFRATIO, r.decayHFRatio);
  alEffectf(e, AL_EAXREVERB_DECAY_LFRATIO, r.decayLFRatio);
  alEffectf(e, AL_EAXREVERB_REFLECTIONS_GAIN, r.reflectionsGain);
  alEffectf(e, AL_EAXREVERB_REFLECTIONS_DELAY, r.reflectionsDelay);
  alEffectf(e, AL_EAXREVERB_LATE_REVERB_GAIN, r.lateReverbGain);
  alEffectf(e, AL_EAXREVERB_LATE_REVERB_DELAY, r.lateReverbDelay);
  alEffectf(e, AL_EAXREVERB_ECHO_TIME, r.echoTime);
  alEffectf(e, AL_EAXREVERB_ECHO_DEPTH, r.echoDepth);
  alEffectf(e, AL_EAXREVERB_MODULATION_TIME, r.modulationTime);
  alEffectf(e, AL_EAXREVERB_MODULATION_DEPTH, r.modulationDepth);
  alEffectf(e, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, r.airAbsorptionGainHF);
  alEffectf(e, AL_EAXREVERB_HFREFERENCE, r.hfReference);
  alEffectf(e, AL_EAXREVERB_LFREFERENCE, r.lfReference);
  alEffectf(e, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, r.roomRolloffFactor);
  alEffecti(e, AL_EAXREVERB_DECAY_HFLIMIT, r.decayHFLimit ? AL_TRUE : AL_FALSE);
  // A property outside its EFX range ends the call here, before the slot is touched, so the slot
  // keeps its former sound.
  if (!ok()) return false;
  // The slot copies the effect, so it is loaded again after every change.
  alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, ALint(e));
  return ok();
}

void deleteReverbSlot(uint32_t slot) {
  if (!slot) return;
  // OpenAL refuses to delete a slot that a source still sends to, and that error is dropped below,
  // so disconnect the sources first with setSend and slot 0.
  alDeleteAuxiliaryEffectSlots(1, &slot);
  if (gEffect) alDeleteEffects(1, &gEffect);
  gEffect = 0;
  alGetError();
}

}  // namespace plat::al
