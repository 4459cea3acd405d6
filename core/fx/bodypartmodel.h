// What a body part needs of a character's skinned model: the shared model a piece shows (its
// name, the bounds of some of its parts in a pose, drawing some of its parts in a pose) and the
// character's instance of it (whether it can give up a part, hiding the part, its current pose).
// The deformable models answer it in core/fx/dfmbodypart.h; tests answer it with small fakes.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"
#include "engine/math/xform.h"

constexpr int kBodyPartModelParts = 100;
constexpr int kBodyPartBones = 120;

class CBodyPartModel {
 public:
  virtual ~CBodyPartModel() = default;
  virtual const char* name() const = 0;
  // Bounds of the shown parts (flags[i] != 0) in the pose, in the model's frame.
  virtual void calcBoundingBox(const CXform* bones, int boneCount, const uint8_t* partFlags, CVector* min,
                               CVector* max) const = 0;
  virtual void render(const CXform* bones, int boneCount, const uint8_t* partFlags) const = 0;
};

class CBodyPartSource {
 public:
  virtual ~CBodyPartSource() = default;
  virtual CBodyPartModel* model() const = 0;
  // False when the part does not exist or is not shown any more.
  virtual bool canGiveUpPart(int part) const = 0;
  virtual void setPartStatus(int part, bool shown) = 0;
  // Brings the pose up to date; the bones of its skeleton, in order.
  virtual int boneCount() const = 0;
  virtual const CXform* updateBones() = 0;
};
