// The hero: the character under the player's control. So far it is registered, saves and loads
// its model and motion with the character's properties, and otherwise behaves as any character,
// so that missions (and their hero placeholders) give the player a body.
#pragma once

#include "core/state/character.h"

class CMainCharacter : public CCharacter {
 public:
  SActorType* getActorType() override;
  // The character's properties, then "modelName" and "motion state".
  void exchangeProperties() override;
};

extern SActorType gMainCharacterType;
extern int32_t gMainCharacterLoadVersion;
constexpr int32_t kMainCharacterLatestVersion = 2;
