#include "core/characters/mainchar.h"

#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "engine/math/random.h"

SActorType gMainCharacterType;
int32_t gMainCharacterLoadVersion = kMainCharacterLatestVersion;

namespace mainchar {
const SActorTypeRegistration kMainCharacterRegistration(&gMainCharacterType, "CMainCharacter",
                                                        createActorOf<CMainCharacter>, &gMainCharacterLoadVersion,
                                                        kMainCharacterLatestVersion, &gCharacterType,
                                                        sizeof(CMainCharacter));
}  // namespace mainchar

SActorType* CMainCharacter::getActorType() { return &gMainCharacterType; }

namespace mainchar {
constexpr float kMinAimSpeed = 40.0f;
constexpr float kMaxAimSpeed = 360.0f;
}  // namespace mainchar

float CMainCharacter::getAimSpeed() const {
  return (aimSpeed - mainchar::kMinAimSpeed) / (mainchar::kMaxAimSpeed - mainchar::kMinAimSpeed);
}

void CMainCharacter::setAimSpeed(float fraction) {
  fraction = clampFloat(0.0f, fraction, 1.0f);
  aimSpeed = clampFloat(mainchar::kMinAimSpeed, mainchar::kMinAimSpeed + fraction * 320.0f, mainchar::kMaxAimSpeed);
}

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
