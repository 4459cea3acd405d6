// Spring bones: loose parts of a skinned character (hair, straps, hanging gear) whose tips are
// dragged toward where the animation puts them under gravity, damping and the owner's own
// acceleration, kept at their length, pushed out of elliptic cylinders on other bones, and then
// turned toward the simulated tip. Definitions are text files in "models", cached by name.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"
#include "engine/math/xform.h"

class CDeformableModelInstance;
class CInStream;
class CInStreamMemory;

constexpr int kMaxCollideBones = 10;
constexpr int kMaxJugFiles = 5;
constexpr int kCollideBoneNameSize = 20;

struct SCollideBone {
  char name[kCollideBoneNameSize] = {};
  float radiusX = 0, radiusY = 0;
  CVector offset = {0, 0, 0};
  CEulerAngles orientation = {0, 0, 0};
  float lengthOverride = 0;
  float inverseRadiusX = 0, inverseRadiusY = 0;
  int32_t bone = -1;
  float length = 0;
  CXform local = {};           // bone space to cylinder space
  float placedRotation[3][3] = {};  // cylinder to model, this frame
  CVector placedOrigin = {0, 0, 0};
};

struct SBoneSpring {
  CVector tip = {0, 0, 0};
  CVector velocity = {0, 0, 0};
  CVector previousBonePosition = {0, 0, 0};
  float stiffness = 500;
  float damping = 0.99f;
  float gravity = 32;
  float inertia = 0;
  int32_t collide = 0;
  CVector restOffset = {0, 0, 0};
  float length = 0;
  int32_t bone = 0;
  int32_t unused = 0;

  void loadText(CInStream* stream);
  void setup(CDeformableModelInstance* instance, int boneIndex);
  void step(float dt, CDeformableModelInstance* instance, const CVector* ownerDisplacement,
            const SCollideBone* collideBones, int count);
};

class CBoneSim {
 public:
  int32_t collideBoneCount = 0;
  SCollideBone collideBones[kMaxCollideBones];
  int32_t springCount = 0;
  SBoneSpring* springs = nullptr;

  CBoneSim() = default;
  ~CBoneSim() { clear(); }
  CBoneSim(const CBoneSim&) = delete;
  CBoneSim& operator=(const CBoneSim&) = delete;

  void clear();
  void load(const char* name);
  void loadText(CInStream* stream, const char* source = "stream");
  void setup(CDeformableModelInstance* instance);
  void setupCollideBone(int index, CDeformableModelInstance* instance);
  void updateCollideBone(int index, CDeformableModelInstance* instance);
  // dt is clamped to [1/60, 1/30] s.
  void step(float dt, CDeformableModelInstance* instance, const CVector* ownerDisplacement);
};

// The version of the definition read last; it decides the form of the spring lines.
extern int32_t gJugFileVersion;
void cacheJugFile(const char* name, CInStreamMemory* stream);
void resetJugFileCache();
