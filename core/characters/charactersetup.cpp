// A character's set-up: from its loaded properties to a playable state, run after loading and at
// every mission reset. It sits with the characters because it loads the fire effect.
#include "core/fx/effects.h"
#include "core/characters/character.h"
#include "engine/base/fatal.h"
#include "engine/model/deformable.h"
#include "engine/model/skeleton.h"

namespace charactersetup {

constexpr float kPi = 3.14159265358979f;
constexpr float kFarAway = 99999.9f;

// A carried actor must agree about who carries it; one that names nobody is taken.
void checkCarriers(CCharacter* c) {
  for (int i = 0; i < c->numCarryHands; i++) {
    COrvexActor* carried = c->carryHands[i].carried;
    if (!carried) continue;
    COrvexActor* carrier = carried->getCarrier();
    if (!carrier)
      carried->setCarrier(c);
    else if (carrier != c)
      FATAL("%s is carrying %s, but %s thinks it is being carried by %s", c->name, carried->name, carried->name,
            carrier->name);
  }
}

int findEitherBone(CSkeleton* skeleton, const char* first, const char* second) {
  const int bone = skeleton->findBone(first, false);
  return bone >= 0 ? bone : skeleton->findBone(second, false);
}

// The face and speech bones; a missing one stays -1 and what needs it does nothing.
void findFaceBones(CCharacter* c) {
  CSkeleton* skeleton = c->model.getSkeleton();
  c->headBone = skeleton->findBone("bip01 head", false);
  if (c->headBone >= 0) c->speechBone = c->headBone;
  c->phonemeMotion = skeleton->findMotion("phonemes", false);
  c->lowerLipBone = findEitherBone(skeleton, "bip01 lowlip", "bip01 llip");
  c->upperLipBone = findEitherBone(skeleton, "bip01 uplip", "bip01 ulip");
  c->mouthCornerBone = findEitherBone(skeleton, "bip01 corners", "bip01 cornerlip");
  c->jawBone = findEitherBone(skeleton, "bip01 mandible", "bip01 jaw");
}

void updateCharacterBounds(CCharacter* c) {
  CBoundingBox3D box;
  if (c->hasModel())
    box = *c->model.getBoundingBox();
  else
    box = {{-c->radius, 0, -c->radius}, {c->radius, c->height, c->radius}};
  c->setBounds(&box);
}

void resetAiState(CCharacter* c) {
  c->speechTime = 0;
  c->speechEndCheck = -1;
  c->blinkState = -2;
  for (CVector& p : c->searchPoints) p = CVector(0, 0, 0);
  c->victim = c->scriptVictim = nullptr;
  c->victimDistance = 1e20f;
  c->victimStatus = 0;
  for (float& t : c->aiTimers) t = 0;
  c->goal = kGoalRelaxed;
  c->destination = c->rememberedPoint = CVector(kFarAway, kFarAway, kFarAway);
  c->currentPatrolPointIndex = -1;
  c->victimHeight = 150.0f;
  c->courageMeter = c->courage;
  c->turnRate = kPi / 2;
}

}  // namespace charactersetup

bool CCharacter::setup(char* errorText, CStrList* messages) {
  using namespace charactersetup;
  if (!COrvexActor::setup(errorText, messages)) return false;
  groundType = 0;
  groundCache = 9999.0f;
  checkCarriers(this);
  float modelHeight = 0;
  if (hasModel()) {
    model.preCache();
    findFaceBones(this);
    modelHeight = model.getBoundingBox()->max.y;
  }
  height = settleCharacterHeight(height, radius, hasModel(), modelHeight, sizeScale);
  updateCharacterBounds(this);
  resetAiState(this);
  constraints[0].index = constraints[1].index = -1;
  // A body left running by the last life (a dead fall, a grab) starts afresh.
  if (softBody) resetSoftBody();
  for (int32_t& p : partSet) p = -1;
  partSetCount = 0;
  for (SBurnBone& b : burnBones) b = {-1, 0};
  burnBoneCount = 0;
  fireState[0] = fireState[1] = 0;
  // Loaded now, so that catching fire never reads a file.
  cacheEffect("onfire.fx");
  if (hasModel()) model.computePose();
  // Named and set up, with the hero table made: the personality goes on the developer page.
  readTuning();
  return true;
}
