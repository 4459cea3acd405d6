// The hero: the character under the player's control. So far it is registered and behaves as
// any character, so that missions (and their hero placeholders) give the player a body.
#pragma once

#include "core/state/character.h"

class CMainCharacter : public CCharacter {
 public:
  SActorType* getActorType() override;
};

extern SActorType gMainCharacterType;
extern int32_t gMainCharacterLoadVersion;
constexpr int32_t kMainCharacterLatestVersion = 2;
