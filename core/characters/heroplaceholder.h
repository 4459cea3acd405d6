// The hero placeholder: a mission actor that marks where the hero starts. Older missions hold
// one where the hero is to stand, and the mission loader puts a hero in its place; in play it
// neither processes nor draws, it only keeps its few properties.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"

class CCharacter;

class CHeroPlaceholder : public COrvexActor {
 public:
  enum : int32_t { kHeroMain = 0, kHeroBoxer = 1 };

  int32_t index = 0;
  char heroName[32] = "Hero";
  int32_t heroClass = kHeroMain;
  int32_t heroType = 1;

  CHeroPlaceholder();
  void exchangeProperties() override;

  // A hero of the placeholder's class, named after its class and standing where the
  // placeholder stands; any other class stops the game.
  CCharacter* createHero();
};

extern SActorType gHeroPlaceholderType;
constexpr int32_t kHeroPlaceholderLatestVersion = 4;
