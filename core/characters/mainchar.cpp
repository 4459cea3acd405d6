#include "core/characters/mainchar.h"

#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"

SActorType gMainCharacterType;
int32_t gMainCharacterLoadVersion = kMainCharacterLatestVersion;

namespace mainchar {
const SActorTypeRegistration kMainCharacterRegistration(&gMainCharacterType, "CMainCharacter",
                                                        createActorOf<CMainCharacter>, &gMainCharacterLoadVersion,
                                                        kMainCharacterLatestVersion, &gCharacterType,
                                                        sizeof(CMainCharacter));
}  // namespace mainchar

SActorType* CMainCharacter::getActorType() { return &gMainCharacterType; }

void CMainCharacter::exchangeProperties() {
  CCharacter::exchangeProperties();
  exchangeDeformableModelName(&model, "modelName");
  exchangeMotionState(&model, "motion state");
  // The first layout kept one more value after the motion; nothing reads it now.
  if (isExchangeLoading() && gMainCharacterLoadVersion < 2) {
    int32_t unused = 0;
    exchangeInt(&unused, nullptr);
  }
}
