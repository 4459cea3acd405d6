/*
 * Advances one character's animation through a motion list and moves it toward a desired state.
 * advance() spends a time step in rounds: updateTransition() first acts on the desired state, then
 * advanceComplex() plays a single motion or advanceTween() plays a blend between two. A round can
 * end at an event, a motion's end or a tween's end, and what is left of the step goes to the next
 * round or back to the caller. A negative tweenFraction means that no tween is running, and the
 * methods here branch on it. Apart from loading, saving and resetting, most calls need a motion
 * list to be set.
 */
#include "engine/model/motionctrl.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/model/worldhooks.h"

int32_t gCharacterDebugDisplay = 0;

namespace {

// A step at or below this many seconds counts as fully spent.
constexpr float kStepFloor = 1e-5f;
// Bounds the loop in advance(), since motions that use no time could otherwise lead to one another
// forever.
constexpr int kMaxRounds = 5;

// Relies on the four tween kinds being the consecutive values 3 to 6.
bool isTweenKind(int kind) { return kind >= STransition::kTweenPosePose && kind <= STransition::kTweenMotionMotion; }

// The characters' debug lines: white over a black shadow, one font line apart.
constexpr uint32_t kDebugTextColour = 0xFFFFFFFFu;
constexpr uint32_t kDebugTextShadow = 0xFF000000u;

int debugLineStep(const CFont* font) { return int(float(font->lineHeight) * font->scale); }

}  // namespace

// A target frame of -1 leads here, so a class whose motions or callers use -1 has to override
// this.
int CMotionController::findPatchToFrame(int, float, int) {
  FATAL("CMotionController::findPatchToFrame should never be called for this base class!");
  return 0;
}

// The fraction of -1 is the mark for no tween. tweenRate and the previous motion and frame keep
// stale values, so they mean something only while tweenFraction is 0 or more.
void CMotionController::clearTween() {
  tweenFraction = -1.0f;
  tweenType = 0;
}

// A name left by load() or releaseMotionList() is turned into an index as soon as a list arrives,
// and then emptied so it is used once. A name that the list lacks falls back to motion 0;
// currentFrame is kept either way.
void CMotionController::setMotionList(CMotionList* list) {
  motionList = list;
  if (motionName[0] && list) {
    int index = list->findMotion(motionName, false);
    currentMotion = index < 0 ? 0 : index;
    motionName[0] = 0;
  }
}

// Keeps the motion by name, because its index may mean another motion in the next list. A name
// that is still unresolved is not overwritten.
void CMotionController::releaseMotionList() {
  if (!motionList) return;
  if (!motionName[0] && currentMotion >= 0 && currentMotion < motionList->getMotionCount())
    snprintf(motionName, sizeof motionName, "%s", getCurrentMotion()->name);
  motionList = nullptr;
}

const char* CMotionController::getCurrentStateName() {
  int state = getCurrentMotion()->state;
  if (state < 0 || state >= motionList->stateCount) return "";
  return motionList->stateNames[state];
}

void CMotionController::reset() {
  currentMotion = 0;
  currentFrame = 0;
  pendingTransition = nullptr;
  desiredState = -1;
  clearTween();
}

// Returns true only if a jump or tween began at once; a transition that waits for the motion's end
// returns false. A negative index just withdraws the wish.
bool CMotionController::setDesiredState(int index) {
  if (index < 0) {
    desiredState = -1;
    return false;
  }
  if (index >= motionList->stateCount)
    FATAL("CMotionController::setDesiredState - invalid state index %d, state count : %d", index,
          motionList->stateCount);
  desiredState = index;
  return updateTransition();
}

bool CMotionController::setDesiredStateByName(const char* name) {
  return setDesiredState(motionList->findState(name, true));
}

void CMotionController::setMotion(int index, float frame) {
  // The patch frame is looked up from the motion and frame being left, so this has to come before
  // they are overwritten.
  if (frame == -1.0f) frame = float(findPatchToFrame(currentMotion, currentFrame, index));
  motionList->motion(index);  // a bad index is fatal there
  currentMotion = index;
  currentFrame = frame;
  pendingTransition = nullptr;
  clearTween();
}

void CMotionController::setMotionByName(const char* name, float frame) {
  setMotion(motionList->findMotion(name, true), frame);
}

// Must run after currentMotion has been switched, since it reads the state of the new motion. The
// wish then equals the current state, and updateTransition() has nothing more to do.
void CMotionController::applyFlag(const STransition* t) {
  if (t && t->flag) desiredState = getCurrentMotion()->state;
}

// Unlike setMotion(), this leaves pendingTransition alone; advance() drops it once its target
// motion is the current one.
void CMotionController::jumpTo(int motion, float frame, const STransition* t) {
  if (frame == -1.0f) frame = float(findPatchToFrame(currentMotion, currentFrame, motion));
  motionList->motion(motion);
  currentMotion = motion;
  currentFrame = frame;
  applyFlag(t);
}

// Looks for the current motion's first transition toward the desired state and acts on its kind.
// Returns true if the motion changed, which tells advance() to start a new round before spending
// any time.
bool CMotionController::updateTransition() {
  SMotion* m = getCurrentMotion();
  if (desiredState == -1 || desiredState == m->state) {
    pendingTransition = nullptr;
    return false;
  }
  // A wait toward this same state is already noted, so the search is not repeated in every round.
  if (pendingTransition && pendingTransition->stateKey == desiredState) return false;
  const STransition* t = nullptr;
  for (int i = 0; i < m->transitionCount; i++)
    if (m->transitions[i].stateKey == desiredState) {
      t = &m->transitions[i];
      break;
    }
  if (!t || t == pendingTransition) return false;
  pendingTransition = nullptr;
  switch (t->kind) {
    case STransition::kJump: {
      clearTween();
      float frame = t->targetFrame;
      if (frame == -1.0f) frame = float(findPatchToFrame(currentMotion, currentFrame, t->targetMotion));
      motionList->motion(t->targetMotion);
      currentMotion = t->targetMotion;
      currentFrame = frame;
      clearTween();
      applyFlag(t);
      return true;
    }
    case STransition::kWait:
      clearTween();
      // This points into the current motion's own transitions array, so it is valid only until
      // that motion is cleared. advanceComplex() uses it when the motion reaches its end frame.
      pendingTransition = t;
      return false;
    default:
      if (!isTweenKind(t->kind)) return false;
      startTween(t);
      return true;
  }
}

// t may be a temporary of advanceComplex(), so its values are copied and the pointer is not kept.
void CMotionController::startTween(const STransition* t) {
  float frame = t->targetFrame;
  if (frame == -1.0f) frame = float(findPatchToFrame(currentMotion, currentFrame, t->targetMotion));
  motionList->motion(t->targetMotion);
  // Without a positive duration the tween becomes a plain jump, which also keeps the division
  // below away from zero.
  if (t->duration <= 0) {
    pendingTransition = nullptr;
    currentMotion = t->targetMotion;
    currentFrame = frame;
    clearTween();
    applyFlag(t);
    return;
  }
  // The hook runs while currentMotion and currentFrame still describe the motion being left.
  captureTweenPose(t);
  previousMotion = currentMotion;
  previousFrame = currentFrame;
  currentMotion = t->targetMotion;
  currentFrame = frame;
  // The fraction runs from 1 down to 0. A duration of 0.25 seconds gives a rate of 4, so a step of
  // 0.1 seconds lowers it by 0.4.
  tweenFraction = 1.0f;
  tweenType = t->kind;
  tweenRate = 1.0f / t->duration;
  applyFlag(t);
}

// Each hit pulls *f1 back to just past that event, so the earliest one wins whatever the array
// order. From frame 4 to 7 with events at 6 and 5, *f1 becomes 6.001 and then 5.001, and the event
// at 5 is returned. The extra 0.001 keeps the next call, which starts there, from raising it
// again. A result of 0 means no event.
int CMotionController::firstEvent(const SMotion* m, float f0, float* f1) {
  int raised = 0;
  for (int i = 0; i < m->eventCount; i++) {
    float e = float(m->events[i].frame);
    if (e >= f0 && e <= *f1 + 0.001f) {
      raised = m->events[i].event;
      *f1 = e + 0.001f;
    }
  }
  return raised;
}

// Returns at the first event with the unspent time left in step, so a caller that wants the whole
// step played must call again until 0 comes back. When it returns 0, step is 0 as well.
int CMotionController::advance(float& step) {
  if (step <= kStepFloor) {
    step = 0;
    return 0;
  }
  for (int round = 0; round < kMaxRounds && step > kStepFloor; round++) {
    // Starting a transition costs no time but does use up one of the rounds.
    if (updateTransition()) continue;
    float used = 0;
    int event = tweenFraction < 0 ? advanceComplex(step, &used) : advanceTween(step, &used);
    step -= used;
    if (step < 0) step = 0;
    // The wait is over once its target plays; leaving it set would redirect the next motion end as
    // well.
    if (pendingTransition && pendingTransition->targetMotion == currentMotion) pendingTransition = nullptr;
    if (event) {
      char text[32];
      snprintf(text, sizeof text, "signal%d", event);
      modelExecuteEvent(text);
      return event;
    }
  }
  step = 0;
  return 0;
}

// Plays the current motion up to the step's end, the next event or the end frame, whichever comes
// first. The outcome is then carried out as a transition, even when the motion simply goes on.
int CMotionController::advanceComplex(float& step, float* used) {
  SMotion* m = getCurrentMotion();
  float f0 = currentFrame;
  float f1 = f0 + step * m->rate;
  // Remembers the goal before an event shortens it. At rate 30, a step of 0.1 from frame 10 aims
  // at 13; an event at 12 cuts that to 12.001, and only 2.001 / 30, about 0.067 seconds, is
  // charged.
  float unbounded = f1;
  // The motion plays no further than its end frame, so the events past it are not raised.
  if (f1 > float(m->endFrame)) f1 = unbounded = float(m->endFrame);
  int event = firstEvent(m, f0, &f1);
  STransition result{};
  // The small tolerance makes a position that rounding left just short of the end frame count as
  // the end.
  if (f1 < float(m->endFrame) - 0.0001f) {
    accumulateMotionDelta(currentMotion, f0, f1, 1.0f);
    // Going on is expressed as a jump to the same motion at f1. The flag is zero from the
    // initialiser, so the desired state is untouched.
    result.kind = STransition::kJump;
    result.targetMotion = currentMotion;
    result.targetFrame = f1;
    *used = f1 != unbounded && m->rate > 0 ? (f1 - f0) / m->rate : step;
  } else {
    accumulateMotionDelta(currentMotion, f0, float(m->endFrame), 1.0f);
    result = m->endTransition;
    // A waiting transition replaces the target, the frame and the flag, while the kind and
    // duration still come from the motion's own end transition.
    if (pendingTransition) {
      result.targetMotion = pendingTransition->targetMotion;
      result.targetFrame = pendingTransition->targetFrame;
      result.flag = pendingTransition->flag;
    }
    *used = m->rate > 0 ? (float(m->endFrame) - f0) / m->rate : step;
    // A motion that was entered beyond its end frame would otherwise give time back to the step.
    if (*used < 0) *used = 0;
  }
  switch (result.kind) {
    case STransition::kJump:
    case STransition::kWait:
      jumpTo(result.targetMotion, result.targetFrame, &result);
      break;
    default:
      if (!isTweenKind(result.kind))
        FATAL("Invalid transition command returned by CMotionControler::advanceComplex: %d", result.kind);
      startTween(&result);
  }
  return event;
}

// Shortens a tween's stretch so that this motion stops at an event or at its frame count. At rate
// 10 from frame 8, 0.5 seconds would reach 13; an event at 10 sets the bound to 10.001 and the
// stretch to 0.2001. A motion without a positive rate limits nothing.
float CMotionController::clampStepToEvent(int motion, float frame, float stretch) {
  SMotion* m = motionList->motion(motion);
  if (m->rate <= 0) return stretch;
  float f1 = frame + stretch * m->rate;
  float bound = f1;
  for (int i = 0; i < m->eventCount; i++) {
    float e = float(m->events[i].frame);
    if (e >= frame && e <= bound + 0.001f) {
      bound = e + 0.001f;
      break;
    }
  }
  // A motion already at or past its frame count ends as soon as it plays: it does not shorten the
  // stretch (that would stall the tween at its start).
  if (bound > float(m->frameCount) && frame < float(m->frameCount)) bound = float(m->frameCount);
  if (bound < f1) stretch = (bound - frame) / m->rate;
  return stretch < 0 ? 0 : stretch;
}

// Moves one side of a tween. Here a motion ends at its frame count, not at endFrame, and an end
// transition of a tween kind holds the last frame instead of starting a second tween inside the
// first.
int CMotionController::advanceMotionFrame(int motion, float* frame, int* motionOut, float stretch, float weight) {
  SMotion* m = motionList->motion(motion);
  float f0 = *frame;
  float f1 = f0 + stretch * m->rate;
  int event = firstEvent(m, f0, &f1);
  if (f1 < float(m->frameCount) - 0.0001f) {
    accumulateMotionDelta(motion, f0, f1, weight);
    *frame = f1;
    return event;
  }
  accumulateMotionDelta(motion, f0, float(m->frameCount), weight);
  if (isTweenKind(m->endTransition.kind)) {
    // Hold the last frame. An event on it was raised on the way here, so the held frame sits just
    // past it, as after any event: holding on through the tween must not raise it again.
    float hold = float(m->frameCount - 1);
    for (int i = 0; i < m->eventCount; i++)
      if (float(m->events[i].frame) == hold) {
        hold += 0.001f;
        break;
      }
    *frame = hold;
  } else {
    float target = m->endTransition.targetFrame;
    // The patch is looked up from the motion's last frame, since frame may not have reached it
    // yet.
    if (target == -1.0f) target = float(findPatchToFrame(motion, float(m->frameCount - 1), m->endTransition.targetMotion));
    motionList->motion(m->endTransition.targetMotion);
    *motionOut = m->endTransition.targetMotion;
    *frame = target;
  }
  return event;
}

int CMotionController::advanceTween(float& step, float* used) {
  // The time the tween still needs: a fraction of 0.5 at a rate of 4 leaves 0.125 seconds.
  float stretch = tweenRate > 0 ? tweenFraction / tweenRate : 0;
  if (stretch < 0) stretch = 0;
  if (stretch > step) stretch = step;
  int event = 0;
  if (stretch > 0) {
    // Only a side that tweens as a motion moves on; a pose side keeps its frame.
    bool current = tweenType == STransition::kTweenPoseMotion || tweenType == STransition::kTweenMotionMotion;
    bool previous = tweenType == STransition::kTweenMotionPose || tweenType == STransition::kTweenMotionMotion;
    if (!current && !previous && tweenType != STransition::kTweenPosePose)
      FATAL("CMotionController::advance: Tweening active but invalid tweenType: %d", tweenType);
    // Both limits are applied before either side moves, so the two motions advance by the same
    // time.
    if (current) stretch = clampStepToEvent(currentMotion, currentFrame, stretch);
    if (previous) stretch = clampStepToEvent(previousMotion, previousFrame, stretch);
    int previousEvent = 0;
    if (previous) previousEvent = advanceMotionFrame(previousMotion, &previousFrame, &previousMotion, stretch,
                                                     1.0f - tweenFraction);
    if (current) event = advanceMotionFrame(currentMotion, &currentFrame, &currentMotion, stretch, tweenFraction);
    // Only one event number can be returned, and the current motion's goes first.
    if (!event) event = previousEvent;
  }
  *used = stretch;
  tweenFraction -= stretch * tweenRate;
  if (tweenFraction < 0.0001f) clearTween();
  return event;
}

// The keys cut the motion into numbered segments, and the phase is the segment number plus the
// part of it already played. With 40 frames and keys at 10 and 20, frame 15 gives 1.5, frame 30
// gives 2.5, and frame 40 or later gives 3. The keys have to be in ascending order.
float CMotionController::getMotionPhase() {
  SMotion* m = getCurrentMotion();
  float x = currentFrame;
  float n = float(m->frameCount);
  if (x <= 0) return 0;
  if (x >= n) return float(m->keyCount + 1);
  float p = 0;
  for (int i = 0; i < m->keyCount; i++) {
    float k = float(m->keys[i]);
    // Here k lies above x and p does not, so the divisor is positive even when keys repeat.
    if (k > x) return float(i) + (x - p) / (k - p);
    p = k;
  }
  return float(m->keyCount) + (n - p > 0 ? (x - p) / (n - p) : 0);
}

// The reverse of getMotionPhase(), for any motion of the list, which lets a phase be carried from
// one motion to another. With 40 frames and keys at 10 and 20, phase 2.5 lies halfway from 20 to
// 40 and gives frame 30. The result stays between 0 and the last frame.
float CMotionController::phaseToFrame(int motion, float phase) {
  SMotion* m = motionList->motion(motion);
  float n = float(m->frameCount);
  if (phase <= 0) return 0;
  if (phase >= float(m->keyCount + 1)) return n - 1;
  int i = int(phase);
  float t = phase - float(i);
  float start = i < 1 ? 0 : float(m->keys[i - 1]);
  float end = i < m->keyCount ? float(m->keys[i]) : n;
  float frame = (1 - t) * start + t * end;
  if (frame > n - 1) frame = n - 1;
  if (frame < 0) frame = 0;
  return frame;
}

float CMotionController::getStateWeight(int state) {
  if (tweenFraction < 0) return state == getCurrentMotion()->state ? 1.0f : 0;
  if (state == motionList->motion(previousMotion)->state) return tweenFraction;
  if (state == getCurrentMotion()->state) return 1.0f - tweenFraction;
  return 0;
}

// The weight belongs to the current motion's state, and the previous motion's state has the rest:
// at a fraction of 0.3 they are 0.7 and 0.3.
void CMotionController::getStateBlend(int* state, float* weight, int* otherState) {
  *state = getCurrentMotion()->state;
  if (tweenFraction < 0) {
    *otherState = *state;
    *weight = 1.0f;
  } else {
    *otherState = motionList->motion(previousMotion)->state;
    *weight = 1.0f - tweenFraction;
  }
}

void CMotionController::getBlendInfo(SBlendInfo* out) {
  *out = {};
  out->tweenType = tweenType;
  out->tweenRate = tweenRate;
  out->tweenFraction = tweenFraction;
  out->currentMotion = currentMotion;
  out->currentState = getCurrentMotion()->state;
  out->currentFrame = currentFrame;
  // Outside a tween the previous fields stay zero, as the stored ones may be left over from an
  // earlier tween.
  if (tweenFraction >= 0) {
    out->previousMotion = previousMotion;
    out->previousState = motionList->motion(previousMotion)->state;
    out->previousFrame = previousFrame;
  }
}

// A name still waiting for its list comes first, because currentMotion does not describe it yet.
// The bare number is written only when there is neither a name nor a list.
void CMotionController::save(COutStream* stream, const char* prefix) {
  if (motionName[0])
    writeFormatted(stream, "%s\"%s\",%g // current motion name, curFrameNumber\n", prefix, motionName,
                   double(currentFrame));
  else if (!motionList)
    writeFormatted(stream, "%s%d,%g // current motion number, curFrameNumber\n", prefix, currentMotion,
                   double(currentFrame));
  else
    writeFormatted(stream, "%s\"%s\",%g // current motion name, curFrameNumber\n", prefix, getCurrentMotion()->name,
                   double(currentFrame));
}

// Accepts both forms that save() writes. After a quoted name currentMotion stays -1 until
// setMotionList() resolves it, so the current motion must not be asked for in between.
void CMotionController::load(CInStream* stream) {
  skipWhiteSpace(stream);
  motionName[0] = 0;
  currentMotion = -1;
  int motion = 0;
  float frame = 0;
  if (stream->peekChar() == '"') {
    if (readFormatted(stream, "\"%[^\"]\" , %f", motionName, &frame) != 2)
      FATAL("CMotionController::load - error parsing file");
  } else {
    if (readFormatted(stream, "%d,%f", &motion, &frame) != 2) FATAL("CMotionController::load - error parsing file");
    currentMotion = motion;
  }
  currentFrame = frame;
  skipLines(stream, 1);
}

void CMotionController::drawDebugText(const char* ownerName, float boxTop) {
  if (!gCharacterDebugDisplay || modelIsRenderingToTexture() || !motionList) return;
  CFont* font = modelDebugFont();
  if (!font) return;
  CVector top(0, boxTop, 0);
  SVertexClip v;
  CMini3D::projectPoint(&top, &v);
  // A head point with any clip flag set draws no text at all.
  if (v.clipFlags) return;
  const int x = int(v.sx) - 35, y = int(v.sy) - 33;
  font->print(ownerName, x, y, kDebugTextColour, kDebugTextShadow);
  drawDebugTextAt(x, y + debugLineStep(font));
}

void CMotionController::drawDebugTextAt(int x, int y) {
  static const char* const kTweens[4] = {"Tween pose->pose %.3f", "Tween pose->motion %.3f",
                                         "Tween motion->pose %.3f", "Tween motion->motion %.3f"};
  CFont* font = modelDebugFont();
  if (!motionList || !font) return;
  char line[128];
  const int step = debugLineStep(font);
  auto print = [&](int at) { font->print(line, x, at, kDebugTextColour, kDebugTextShadow); };
  if (desiredState >= 0 && desiredState != getCurrentMotion()->state && desiredState < motionList->stateCount)
    snprintf(line, sizeof line, "%s -> %s", getCurrentStateName(), motionList->stateNames[desiredState]);
  else
    snprintf(line, sizeof line, "%s", getCurrentStateName());
  print(y);
  snprintf(line, sizeof line, "%s : %5.2f", getCurrentMotion()->name, double(currentFrame));
  print(y += step);
  if (tweenFraction >= 0 && isTweenKind(tweenType)) {
    // Kinds 3 to 6 map to entries 0 to 3 of the table; the isTweenKind() test above keeps the
    // index in range.
    snprintf(line, sizeof line, kTweens[tweenType - 3], double(tweenFraction));
    print(y += step);
    snprintf(line, sizeof line, "From %s %5.2f", motionList->motion(previousMotion)->name, double(previousFrame));
    print(y += step);
  }
}
