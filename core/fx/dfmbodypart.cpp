#include "core/fx/dfmbodypart.h"

#include <algorithm>

#include "core/fx/bodypart.h"
#include "engine/math/box.h"
#include "engine/model/deformable.h"
#include "engine/model/dfminstance.h"
#include "engine/model/worldhooks.h"

namespace dfmbodypart {

// Twice the model manager's slots: a model loaded at a new address finds a view whose model has
// since been freed (mission loads free them all, and reset the body parts with them).
constexpr int kViews = 2 * kMaxDeformableModels;
CDeformableBodyPartModel gViews[kViews];

bool isLoaded(const CDeformableModel* model) {
  return std::find(std::begin(gDeformableModels), std::end(gDeformableModels), model) != std::end(gDeformableModels);
}

}  // namespace dfmbodypart

const char* CDeformableBodyPartModel::name() const { return model ? model->name : ""; }

void CDeformableBodyPartModel::calcBoundingBox(const CXform* bones, int, const uint8_t* partFlags, CVector* min,
                                               CVector* max) const {
  CBoundingBox3D box;
  model->calcBoundingBox(&box, bones, partFlags);
  *min = box.min;
  *max = box.max;
}

void CDeformableBodyPartModel::render(const CXform* bones, int boneCount, const uint8_t* partFlags) const {
  // The last level of detail while the set draws into a texture, as a character's own draw.
  const int lod = modelIsRenderingToTexture() ? model->lodCount - 1 : 0;
  renderBonePackets(model, lod, bones, boneCount, partFlags, nullptr);
}

CBodyPartModel* CDeformableBodyPartSource::model() const { return bodyPartModelOf(instance_.getModelPtr()); }
bool CDeformableBodyPartSource::canGiveUpPart(int part) const { return instance_.getPartStatus(part); }
void CDeformableBodyPartSource::setPartStatus(int part, bool shown) { instance_.setPartStatus(part, shown); }
int CDeformableBodyPartSource::boneCount() const { return instance_.boneCount; }
const CXform* CDeformableBodyPartSource::updateBones() { return instance_.getBoneMatrices(); }

CBodyPartModel* bodyPartModelOf(CDeformableModel* model) {
  using namespace dfmbodypart;
  if (!model) return nullptr;
  for (CDeformableBodyPartModel& view : gViews)
    if (view.model == model) return &view;
  // An unused view first, then one whose model is gone.
  CDeformableBodyPartModel* free = nullptr;
  for (CDeformableBodyPartModel& view : gViews)
    if (!view.model) {
      free = &view;
      break;
    }
  for (int i = 0; !free && i < kViews; i++)
    if (!isLoaded(gViews[i].model)) free = &gViews[i];
  if (!free) return nullptr;
  free->model = model;
  return free;
}

void dismemberIntoBodyPart(void* bodyPart, CDeformableModelInstance* instance, int part) {
  if (!bodyPart || !instance) return;
  CDeformableBodyPartSource source(*instance);
  static_cast<CBodyPart*>(bodyPart)->dismember(&source, part);
}

void linkDismemberHook() { gDismemberHook = dismemberIntoBodyPart; }
