// Model parts of a character flying off as body parts: one limb (with the parts that hang on it)
// severed into a body part, a part thrown off with a velocity, and the whole body blown apart.
#include <cmath>

#include "core/characters/characterentry.h"
#include "core/characters/face.h"
#include "core/fx/bodypart.h"
#include "core/fx/gore.h"
#include "core/fx/orvexparticle.h"
#include "core/sound/sound.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "engine/math/random.h"

namespace charparts {

bool isPartShown(CCharacter* c, int part) { return part >= 0 && c->model.getPartStatus(part); }

// The same velocity that the Euler angles' forward direction gives, scaled to the length.
CVector rotatedForward(const CEulerAngles& a, float length) {
  return CVector(sinf(a.heading) * cosf(a.pitch), -sinf(a.pitch), cosf(a.heading) * cosf(a.pitch)).scaled(length);
}

}  // namespace charparts

bool CCharacter::severLimb(void* bodyPart, int part, bool recurse) {
  using namespace charparts;
  if (!hasModel() || !model.model || !isPartShown(this, part)) return false;
  model.severPart(bodyPart, part);
  if (recurse) {
    const int parts = getPartCount() < kMaxCharacterParts ? getPartCount() : kMaxCharacterParts;
    for (int i = 0; i < parts; i++)
      if (i != part && boneStates[i].parent == part) severLimb(bodyPart, i, true);
  }
  // A flying head takes its voice along; the character itself falls silent.
  if (part == speechPart && speechSound && speechPositional && gSound.isPlaying(speechSound)) {
    if (bodyPart) static_cast<COrvexParticle*>(static_cast<CBodyPart*>(bodyPart))->attachSfx(speechSound);
    speechSound = 0;  // the body part owns the voice now
    stopSpeech(this);
  }
  gEventList.execute("StartShowoff");
  return true;
}

bool CCharacter::detachPart(int part, const CVector* velocity, bool recurse) {
  if (!hasModel() || !model.model || !charparts::isPartShown(this, part)) return false;
  CBodyPart* piece = spawnBodyPart(position, orientation, velocity, this, goreKind);
  if (!piece || !severLimb(piece, part, recurse)) return false;
  piece->launch();
  return true;
}

void CCharacter::blowApart(const CVector* direction, float spread) {
  const int parts = getPartCount();
  if (parts > 1) {
    if (spread < 0) spread = 20.0f;
    for (int i = 0; i < parts; i++) {
      CVector velocity;
      const CVector* given = nullptr;
      if (direction && spread > 0) {
        CEulerAngles a;
        vectorToEuler(a, *direction);
        a.heading += randomFloat(-spread, spread);
        a.pitch += randomFloat(-spread, spread);
        velocity = charparts::rotatedForward(a, direction->length());
        given = &velocity;
      }
      detachPart(i, given, true);  // children of an earlier part already flew with it
    }
  }
  const CVector centre = worldBoundsCentre();
  playSound2("bodyhit-mangler?.wav");
  CGore::sprayBlood(centre, direction, 100, goreKind);
}
