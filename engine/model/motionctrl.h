// The animation state machine: plays the motions of a motion list, follows the transitions that
// a desired state asks for (jump now, wait for the end, or tween), raises the motions' events as
// "signal%d" on the game's event list, and keeps the phase, blend and save-line queries.
#pragma once

#include <cstdint>

#include "engine/model/motion.h"

class CInStream;
class COutStream;

struct SBlendInfo {
  int32_t tweenType;
  float tweenRate;
  float tweenFraction;
  int32_t currentMotion;
  int32_t currentState;
  float currentFrame;
  int32_t previousMotion;
  int32_t previousState;
  float previousFrame;
};

// The character debug display switch (a developer key toggles it).
extern int32_t gCharacterDebugDisplay;

class CMotionController {
 public:
  CMotionList* motionList = nullptr;
  int32_t currentMotion = 0;
  float currentFrame = 0;
  int32_t tweenType = 0;
  float tweenRate = 0;
  float tweenFraction = -1.0f;
  int32_t previousMotion = 0;
  float previousFrame = 0;
  int32_t desiredState = -1;
  const STransition* pendingTransition = nullptr;
  char motionName[kMotionNameSize] = {};

  CMotionController() = default;
  virtual ~CMotionController() = default;
  virtual int findPatchToFrame(int motion, float frame, int targetMotion);
  virtual void clearTween();
  virtual void accumulateMotionDelta(int motion, float fromFrame, float toFrame, float weight) {}
  virtual void captureTweenPose(const STransition* transition) {}

  void setMotionList(CMotionList* list);
  void releaseMotionList();
  CMotionList* getMotionList() const { return motionList; }
  SMotion* getCurrentMotion() { return motionList->motion(currentMotion); }
  int getCurrentMotionId() { return getCurrentMotion()->state; }
  const char* getCurrentStateName();
  void reset();
  bool setDesiredState(int index);
  bool setDesiredStateByName(const char* name);
  void setMotion(int index, float frame);
  void setMotionByName(const char* name, float frame);
  int advance(float& step);
  float getMotionPhase();
  float phaseToFrame(int motion, float phase);
  float getStateWeight(int state);
  void getStateBlend(int* state, float* weight, int* otherState);
  void getBlendInfo(SBlendInfo* out);
  void save(COutStream* stream, const char* prefix);
  void load(CInStream* stream);
  // The owner's name and the lines below over the owner's head (the top of its local box), while
  // the character debug display is on and no texture pass draws.
  void drawDebugText(const char* ownerName, float boxTop);
  void drawDebugTextAt(int x, int y);

 protected:
  bool updateTransition();
  void startTween(const STransition* transition);
  int advanceComplex(float& step, float* used);
  int advanceTween(float& step, float* used);
  int advanceMotionFrame(int motion, float* frame, int* motionOut, float stretch, float weight);
  float clampStepToEvent(int motion, float frame, float stretch);
  void applyFlag(const STransition* transition);
  void jumpTo(int motion, float frame, const STransition* transition);
  int firstEvent(const SMotion* m, float f0, float* f1);
};
