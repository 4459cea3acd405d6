#include "core/characters/mainchar.h"

SActorType gMainCharacterType;
int32_t gMainCharacterLoadVersion = kMainCharacterLatestVersion;

namespace mainchar {
const SActorTypeRegistration kMainCharacterRegistration(&gMainCharacterType, "CMainCharacter",
                                                        createActorOf<CMainCharacter>, &gMainCharacterLoadVersion,
                                                        kMainCharacterLatestVersion, &gCharacterType,
                                                        sizeof(CMainCharacter));
}  // namespace mainchar

SActorType* CMainCharacter::getActorType() { return &gMainCharacterType; }
