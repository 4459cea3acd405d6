// The base of the hero and every creature, as far as the world reaches it so far: hit points and
// life state, the embedded path search, and the body parts that hang on the bones of its skinned
// model.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "core/state/pathsearch.h"

class CCharacter : public COrvexActor {
 public:
  float hitPoints = 100.0f;
  float maxHitPoints = 100.0f;
  int32_t lifeState = 0;  // 0 alive, 1 dying, 2 dead or out of the world
  SPathSearch pathSearch;

  SActorType* getActorType() override;
  // Slot 78.
  virtual int getLifeState() const { return lifeState; }
  // Slot 95: the bone that carries a body part, -1 for none.
  virtual int getPartBone(int part);

  // The collision cylinder that cloth and other props read: its radius, and its height from the
  // feet up (negative when none is given).
  float collisionRadius = 1.0f;
  float collisionHeight = -1.0f;

  // What conditions ask of a character until its weapons, speech, walks and AI are built: no
  // weapon in hand, not speaking, no walk under way, no victim hunted.
  bool isCarryingWeapon();
  bool isSpeaking();
  bool isWalkDone();
  COrvexActor* getHuntedVictim();

  // On fire: a sprinkler bursts for it and puts it out.
  uint8_t burning = 0;
  void extinguish() { burning = 0; }
};

extern SActorType gCharacterType;
extern int32_t gCharacterLoadVersion;
