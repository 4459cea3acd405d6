// A character's skinned model as a body part sees it: the shared deformable model a piece shows
// (its name, the bounds and the draw of some of its parts in a frozen pose) and the character's
// instance it is cut from. The deformable instance hands a severed part on through its dismember
// hook; linkDismemberHook points that hook here, so every cut (a blast, a chop, a fall-apart
// death, the script's dismember) fills the piece with the character's model and pose.
#pragma once

#include "core/fx/bodypartmodel.h"

class CDeformableModel;
class CDeformableModelInstance;

class CDeformableBodyPartModel : public CBodyPartModel {
 public:
  CDeformableModel* model = nullptr;

  const char* name() const override;
  void calcBoundingBox(const CXform* bones, int boneCount, const uint8_t* partFlags, CVector* min,
                       CVector* max) const override;
  void render(const CXform* bones, int boneCount, const uint8_t* partFlags) const override;
};

// One cut: the instance a part is taken from, for as long as the cut lasts.
class CDeformableBodyPartSource : public CBodyPartSource {
 public:
  explicit CDeformableBodyPartSource(CDeformableModelInstance& instance) : instance_(instance) {}
  CBodyPartModel* model() const override;
  bool canGiveUpPart(int part) const override;
  void setPartStatus(int part, bool shown) override;
  int boneCount() const override;
  const CXform* updateBones() override;

 private:
  CDeformableModelInstance& instance_;
};

// The body part's view of a loaded model: one per model, kept while the model is loaded.
CBodyPartModel* bodyPartModelOf(CDeformableModel* model);
// The hook the deformable instance calls with a severed part: the piece takes it.
void dismemberIntoBodyPart(void* bodyPart, CDeformableModelInstance* instance, int part);
// Start-up points the deformable instance's dismember hook at the body parts.
void linkDismemberHook();
