/*
 * Registers a mission actor that marks the hero's starting place, and builds the real hero from
 * it. The properties are exchanged first, in an order and under versions that saved missions
 * depend on. createHero then reads the class and the transform they left, and gives the new hero
 * its health, name and location.
 */
#include "core/characters/heroplaceholder.h"

#include "core/characters/character.h"
#include "core/state/mission.h"
#include "core/state/propexchange.h"
#include "engine/base/fatal.h"

// Defined above the registration, since objects in one source file are initialised from top to
// bottom.
SActorType gHeroPlaceholderType;

namespace heroplaceholder {
const SActorTypeRegistration kHeroPlaceholderRegistration(&gHeroPlaceholderType, "CHeroPlaceholder",
                                                          createActorOf<CHeroPlaceholder>,
                                                          kHeroPlaceholderLatestVersion, &gOrvexActorType,
                                                          sizeof(CHeroPlaceholder));
constexpr float kHeroHealth = 1000.0f;
}  // namespace heroplaceholder

CHeroPlaceholder::CHeroPlaceholder() : COrvexActor(&gHeroPlaceholderType) {
  const CBoundingBox3D box = {{-1, 0, -1}, {1, 6, 1}};
  setBounds(&box);
  alwaysDraw = 1;
}

void CHeroPlaceholder::exchangeProperties() {
  COrvexActor::exchangeProperties();
  // Loading goes by the version the data was saved with, saving by the latest. Fields newer than
  // the data keep their defaults: version 2 data leaves heroClass at kHeroMain and heroType at 1.
  const int32_t version = isExchangeLoading() ? gHeroPlaceholderType.loadVersionValue : kHeroPlaceholderLatestVersion;
  exchangeInt(&index, "index");
  if (version >= 2) exchangeString(heroName, "heroName");
  // Written as a bare value, without its key.
  if (version >= 3) exchangeInt(&heroClass, nullptr);
  if (version >= 4) exchangeInt(&heroType, "heroType");
}

CCharacter* CHeroPlaceholder::createHero() {
  CCharacter* hero = nullptr;
  if (heroClass == kHeroMain) {
    hero = static_cast<CCharacter*>(castActor(createActorByName("CMainCharacter"), gCharacterType.hash));
    if (hero) {
      hero->hitPoints = hero->maxHitPoints = heroplaceholder::kHeroHealth;
      gMissionState.nameActorFromClass(hero);
      hero->setLocation(&position, &orientation);
    }
  } else if (heroClass == kHeroBoxer) {
    FATAL("No boxer!");
  } else {
    FATAL("CHeroPlaceholder::createHero - No hero type defined!");
  }
  if (!hero) FATAL("CHeroPlaceholder::createHero - failed.");
  return hero;
}
