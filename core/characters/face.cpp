// Speech, lip sync, gestures and the face states of a character.
#include "core/characters/face.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/characters/characterentry.h"
#include "core/characters/character.h"
#include "core/state/services.h"
#include "engine/model/lipsync.h"
#include "engine/model/skeleton.h"
#include "engine/sound/sampleinfo.h"
#include "engine/sound/sndmain.h"

namespace face {

// The two values of activeDistance: playSpeech sets the huge one for a line, and stopSpeech puts
// back 250 whatever the field held before.
constexpr float kSpeakingRange = 1.0e37f;
constexpr float kQuietRange = 250.0f;
constexpr float kGestureFade = 0.3f;
constexpr float kGesturePeak = 0.85f;
constexpr float kEndCheckInterval = 1.0f;
constexpr int kNameCopySize = 64;

// These two adapt the sound layer's calls to the signatures in SSpeechAudio.
double voicePlaybackSeconds(uint32_t handle) { return getSfxPlaybackPos(handle, kPosSeconds); }
void moveVoice(uint32_t handle, const CVector& p) { setSfxPos(handle, p.x, p.y, p.z); }

// The hero's lines and hurt cries sound over the current line. The pieces are read from a 64-byte
// copy of the name; the name itself plays in full. Sample names are file names, so the pieces are
// compared without regard to case.
bool soundsOverSpeech(const char* name) {
  // The copy is cut at its dashes in place. "GUARD-HURT-03" becomes "GUARD" and "HURT", so the
  // second piece matches; a bare "HERO" matches on the first piece even without a dash.
  char copy[kNameCopySize];
  snprintf(copy, sizeof copy, "%s", name);
  char* dash = strchr(copy, '-');
  if (dash) *dash = '\0';
  if (strcasecmp(copy, "HERO") == 0) return true;
  if (!dash) return false;
  char* second = dash + 1;
  char* end = strchr(second, '-');
  if (end) *end = '\0';
  return strcasecmp(second, "HURT") == 0;
}

bool modelBound(CCharacter* c) { return c->hasModel() && c->model.model && c->model.motionList; }

// The head in the world: the speech bone, or the bounds centre without one.
CVector headPoint(CCharacter* c) {
  if (c->speechBone >= 0 && c->hasModel() && c->model.model) return getBoneWorldPoint(c, c->speechBone);
  return c->worldBoundsCentre();
}

// Turns a negative index, an unbound model and a missing motion list into one null result, so
// callers need a single test.
SMotion* motionOf(CCharacter* c, int index) {
  if (index < 0 || !modelBound(c)) return nullptr;
  return c->model.motionList->motion(index);
}

}  // namespace face

SSpeechAudio gSpeechAudio = {face::voicePlaybackSeconds, face::moveVoice};

// Resets the whole line, also when no voice is playing. The voice is stopped before its handle is
// cleared, since the handle is the only way to reach it. The value -1 switches off both the end
// check and the lip sync clock.
void stopSpeech(CCharacter* c) {
  if (c->speechSound) gSoundSetAudio.stop(c->speechSound);
  c->speechSound = 0;
  c->speechTime = 0;
  c->speechEndCheck = -1;
  c->lipSync = nullptr;
  c->lipSyncTime = -1;
  c->activeDistance = face::kQuietRange;
  gCoreServices.releaseSpeaker(c);
}

// A line that sounds over another skips stopSpeech, so the earlier voice plays on, but the
// character's single handle, duration and end check now belong to the new one.
void playSpeech(CCharacter* c, const char* name, float duration, const CLipSyncData* lipSync, bool positional) {
  if (!face::soundsOverSpeech(name)) stopSpeech(c);
  // Tested after the stop above, so an ordinary line ends the one before it even when the hidden
  // part keeps the new one silent.
  if (c->speechPart >= 0 && c->hasModel() && c->model.model && !c->model.getPartStatus(c->speechPart)) return;
  c->speechPositional = positional ? 1 : 0;
  c->speechSound = gSoundSetAudio.play(c, name, positional);
  c->speechTime = duration;
  if (lipSync) {
    c->lipSyncTime = 0;
    c->lipSync = lipSync;
  }
  if (duration > 0 || c->lipSyncTime >= 0) c->activeDistance = face::kSpeakingRange;
  // Zero makes the next update go below zero and read the voice at once instead of a second later.
  c->speechEndCheck = 0;
}

// The timer covers lines with a given duration; for a line of duration 0 the voice alone decides.
bool CCharacter::isSpeaking() { return speechTime > 0 || (speechSound && gSoundSetAudio.isPlaying(speechSound)); }

// Both eyes share one timer, so setting either restarts it for the pair. Any eye number other than
// 0 means the second.
void setEyes(CCharacter* c, int eye, int value, float time) {
  c->eyeTime = time;
  c->eyeTimer = 0;
  c->eyeValue[eye == 0 ? 0 : 1] = value;
}

void setMouth(CCharacter* c, int value, float time) {
  c->mouthValue = value;
  c->mouthTime = time;
}

bool startGesture(CCharacter* c, const char* motionName) {
  c->gestureTime = 0;
  c->gestureMotion = face::modelBound(c) ? c->model.motionList->findMotion(motionName, false) : -1;
  return c->gestureMotion >= 0;
}

// Runs once a frame. The voice's position is read first, because the lip sync and the remaining
// duration below both depend on it.
int updateSpeechAndGesture(CCharacter* c, float dt) {
  using namespace face;
  c->hitSoundDelay = std::max(0.0f, c->hitSoundDelay - dt);

  if (SMotion* gesture = motionOf(c, c->gestureMotion)) {
    // gestureTime counts motion frames, not seconds: 0.1 s at a rate of 30 adds 3.
    c->gestureTime += dt * gesture->rate;
    if (float(gesture->frameCount) <= c->gestureTime) {
      if (c->gestureLoop)
        c->gestureTime = 0;
      else
        c->gestureMotion = -1;
    }
  }

  // The end of a line is read from its voice's playback position, once a second.
  double position = -1;
  // A negative position ends the checks, zero means the voice has not begun and is asked again
  // next frame, and a positive one waits a full interval. On frames without a check, position
  // stays -1.
  if (c->speechEndCheck >= 0) {
    c->speechEndCheck -= dt;
    if (c->speechEndCheck < 0) {
      position = gSpeechAudio.playbackSeconds(c->speechSound);
      if (position < 0)
        c->speechEndCheck = -1;
      else if (position == 0)
        c->speechEndCheck = 0;
      else
        c->speechEndCheck = kEndCheckInterval;
    }
  }

  // The lip sync follows the voice whenever its position is known and runs on dt in between, so
  // drift lasts a second at most while the voice plays.
  if (c->lipSync) {
    if (position == 0)
      c->lipSyncTime = 0;
    else if (position > 0)
      c->lipSyncTime = float(position);
    else
      c->lipSyncTime += dt;
  }

  // The duration does not run on a frame that finds the voice at zero, so a late start does not
  // cut the end of the line.
  if (c->speechTime > 0 && position != 0) {
    c->speechTime -= dt;
    if (c->speechTime <= 0) stopSpeech(c);
  }

  c->collided = false;
  c->lastHitActor = nullptr;
  c->lastHitGroundType = 1;
  c->contactCount = 0;
  c->pruneIgnoredActors();
  return 1;
}

float gestureWeight(const SMotion& motion, float frame, bool loop) {
  using namespace face;
  if (loop) return 1.0f;
  // A motion without a usable rate counts as 30 frames per second. With 60 frames at that rate,
  // frame 3 is 0.1 s in and weighs 0.33, frame 30 is held at 0.85, and frame 57 is back at 0.33.
  const float rate = motion.rate > 0 ? motion.rate : 30.0f;
  const float sinceStart = frame / rate;
  const float toEnd = (float(motion.frameCount) - frame) / rate;
  return std::min({kGesturePeak, sinceStart / kGestureFade, toEnd / kGestureFade});
}

void applyGesture(CCharacter* c) {
  using namespace face;
  SMotion* gesture = motionOf(c, c->gestureMotion);
  if (!gesture) return;
  c->gestureBranchRoot = c->model.getSkeleton()->findBone("Bip01 spine1", false);
  c->model.blendMotion(c->gestureMotion, c->gestureTime, gestureWeight(*gesture, c->gestureTime, c->gestureLoop != 0),
                       c->gestureBranchRoot);
}

// The mouth value serves as a frame number in the phoneme motion, and only the four mouth bones
// take their pose from it.
void applyMouth(CCharacter* c) {
  using namespace face;
  SMotion* phonemes = motionOf(c, c->phonemeMotion);
  if (!c->lipSync || c->lipSyncTime < 0 || !phonemes) return;
  const int value = c->lipSync->getMouthValue(c->lipSyncTime);
  if (value == 0 && !c->lipSyncAlways) return;
  // A motion shorter than the 16 mouth values holds its last frame.
  const int lastFrame = std::max(0, phonemes->frameCount - 1);
  const float frame = float(std::min(value, lastFrame));
  const float lastValueFrame = float(std::min(c->lastMouthValue, lastFrame));
  CSkeleton* skeleton = c->model.getSkeleton();
  CDeformableModel* model = c->model.getModelPtr();
  for (int bone : {c->lowerLipBone, c->upperLipBone, c->mouthCornerBone, c->jawBone}) {
    if (bone < 0) continue;
    SPoseBone now;
    skeleton->getOneBonePoseFrame(model, &now, c->phonemeMotion, frame, bone);
    // A changed value shows for one frame as the midpoint between old and new. Going from 2 to 7,
    // the first frame mixes both halves and the next shows 7 alone.
    if (value != c->lastMouthValue) {
      SPoseBone before;
      skeleton->getOneBonePoseFrame(model, &before, c->phonemeMotion, lastValueFrame, bone);
      lerpBoneTransform(before, now, now, 0.5f);
    }
    c->model.setBoneTransform(bone, now);
  }
  // Stored after the loop, so each bone blends from the same old value.
  c->lastMouthValue = value;
}

void moveSpeechSound(CCharacter* c) {
  if (!c->speechPositional || !c->speechSound || !gSoundSetAudio.isPlaying(c->speechSound)) return;
  gSpeechAudio.moveTo(c->speechSound, face::headPoint(c));
}
