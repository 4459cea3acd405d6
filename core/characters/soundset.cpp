// Sound sets: whether a character may speak a take of a kind now (urgency, its own voices, the
// speak timer, a crowd of talking allies, a shared budget of four ambient voices), which take it
// speaks, and the speech channel the take plays through.
#include <cstdio>
#include <cstring>

#include "core/characters/activecharacters.h"
#include "core/characters/characterentry.h"
#include "core/characters/face.h"
#include "core/sound/sound.h"
#include "core/characters/character.h"
#include "core/state/services.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"
#include "engine/model/lipsync.h"

namespace soundset {

enum : int { kAmbient = 1, kHurt = 9, kDie = 11 };
constexpr float kAmbientRangeSq = 2500.0f;  // 50 units
constexpr float kCrowdRangeSq = 3600.0f;    // 60 units
constexpr int kCrowdLimit = 3;
constexpr int kAllyRelation = 100;

// The file-name word of each kind; kinds without one play nothing.
const char* kindWord(int kind) {
  static const char* const kWords[] = {
      nullptr,         "ambient",    "ambientresponse",       "alert",   "alertresponse", "attacksuccess",
      "attacksuccessresponse", "missed", "attackfailresponse", "hurt", "hurtresponse",  "die",
      "dieresponse",   "curious",    "curiousresponse",       "panic",   "panicresponse", "lostBodyPart",
      "fedon",         "feedresponse"};
  if (kind >= 1 && kind <= 19) return kWords[kind];
  if (kind == 29) return "burning";
  if (kind == 30) return "hurt";
  return nullptr;
}

bool isUrgent(int kind) {
  return kind == kHurt || kind == kDie || kind == 17 || kind == 18 || kind == 24 || kind == 25 || kind == 29;
}

// Shared by every character: the ambient chatter the listener may hear at once.
struct SAmbientVoice {
  uint32_t handle;
  CVector position;
};
SAmbientVoice gAmbientVoiceRing[4] = {};

bool playing(uint32_t handle) { return handle && gSoundSetAudio.isPlaying(handle); }

bool isTalking(CCharacter* c) {
  return playing(c->speechSound) || playing(c->soundSetHandle) || playing(c->ambientHandle);
}

// A voice that may still play: a character with none of the three handles set cannot be talking.
bool hasVoice(const CCharacter* c) { return c->speechSound || c->soundSetHandle || c->ambientHandle; }

// More than three allies within 60 units already talking. Cheapest first: the handles, then
// nearness; the relation and the life state are asked only of the characters that may be talking
// within range, and the walk ends once the crowd is full.
bool isCrowded(CCharacter* c) {
  int talking = 0;
  for (const SActiveCharacter& entry : activeCharacters()) {
    CCharacter* other = entry.character;
    if (other == c || !hasVoice(other) || c->position.distanceSquared(other->position) > kCrowdRangeSq) continue;
    if (c->getRelationTo(other) < kAllyRelation || other->getLifeState() == 2) continue;
    if (isTalking(other) && ++talking > kCrowdLimit) return true;
  }
  return false;
}

// A free slot, else the farthest voice when it is farther from the listener than the speaker.
int pickAmbientSlot(float speakerDistanceSq) {
  for (int i = 0; i < 4; i++)
    if (!playing(gAmbientVoiceRing[i].handle)) return i;
  int farthest = -1;
  float farthestSq = speakerDistanceSq;
  for (int i = 0; i < 4; i++) {
    const float d2 = gSoundSetAudio.distanceSqToListener(gAmbientVoiceRing[i].position);
    if (d2 > farthestSq) {
      farthestSq = d2;
      farthest = i;
    }
  }
  return farthest;
}

bool soundIsPlaying(uint32_t handle) { return gSound.isPlaying(handle); }
void stopSound(uint32_t handle) { gSound.stopSfx(handle); }
void pickSoundSample(char* out, const char* pattern) { gSound.pickSample(out, pattern); }
float listenerDistanceSq(const CVector& point) { return gSound.distanceSqToListener(point); }

uint32_t playSpeechSound(CCharacter* c, const char* reference, bool positional) {
  if (!positional) return gSound.playSfx(c, reference);
  CVector head = c->worldBoundsCentre();
  if (c->speechBone >= 0 && c->hasModel() && c->model.model) head = getBoneWorldPoint(c, c->speechBone);
  return gSound.playSfxAt(c, reference, &head);
}

}  // namespace soundset

SSoundSetAudio gSoundSetAudio = {soundset::soundIsPlaying, soundset::stopSound, soundset::pickSoundSample,
                                 soundset::listenerDistanceSq, soundset::playSpeechSound};

uint32_t playNamedSoundSetSound(CCharacter* c, const char* base, int kind) {
  using namespace soundset;
  if (!base || c->getLifeState() == 2) return 0;
  const float d2 = gSoundSetAudio.distanceSqToListener(c->position);
  const bool urgent = isUrgent(kind);
  if (urgent) {
    c->speakTimer() = 0;
    // A creature's cry cuts off its speech; the hero's never does.
    if (strcmp(base, "hero") != 0 && c->soundSetHandle != c->speechSound) stopSpeech(c);
    if (c->ambientHandle) gSoundSetAudio.stop(c->ambientHandle);
    if (playing(c->soundSetHandle) && kind != kDie) return 0;
  } else if (kind == kAmbient) {
    c->speakTimer() = 0;
    if (d2 > kAmbientRangeSq || isTalking(c)) return 0;
  } else if (playing(c->soundSetHandle)) {
    return 0;
  }
  if (c->speakTimer() > 0) return 0;
  if (isCrowded(c)) return 0;
  int slot = -1;
  if (kind == kAmbient) {
    slot = pickAmbientSlot(d2);
    if (slot < 0) return 0;
  }
  const char* word = kindWord(kind);
  if (!word) return 0;
  char pattern[kSfxNameSize];
  snprintf(pattern, sizeof pattern, "%s-%s-%c-??.wav @ 6", base, word, c->soundSetLetter);
  char picked[64] = "";
  gSoundSetAudio.pickSample(picked, pattern);
  if (!picked[0]) return 0;
  char reference[kSfxNameSize];
  snprintf(reference, sizeof reference, "%s @ 6", picked);
  // The mouth follows the take when its track came with the level's packages.
  const CLipSyncData* lipSync = getLipSyncData(reference, false);
  if (!urgent) c->speakTimer() = randomFloat(5.0f, 10.0f);

  if (kind == kAmbient) {
    if (gAmbientVoiceRing[slot].handle) gSoundSetAudio.stop(gAmbientVoiceRing[slot].handle);
    playSpeech(c, reference, 0, lipSync, true);
    c->ambientHandle = c->speechSound;
    gAmbientVoiceRing[slot] = {c->speechSound, c->position};
  } else if (urgent) {
    if (c->ambientHandle) gSoundSetAudio.stop(c->ambientHandle);
    playSpeech(c, reference, 0, lipSync, kind != kDie);
    c->soundSetHandle = c->speechSound;
  } else {
    if (c->speechTime > 0 || playing(c->speechSound)) return 0;
    if (c->ambientHandle) gSoundSetAudio.stop(c->ambientHandle);
    playSpeech(c, reference, 0, lipSync, true);
  }
  debugPrintf("CHARACTER: %s speaks '%s'\n", c->name, reference);
  return c->speechSound;
}

// Tests start from an empty ring.
void resetAmbientVoiceRing() {
  for (auto& voice : soundset::gAmbientVoiceRing) voice = {};
}
