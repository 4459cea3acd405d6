#include "core/world/wateractor.h"

#include "core/actors/actortype.h"

SActorType gWaterActorType;
int32_t gWaterActorLoadVersion = 1;

namespace {
const SActorTypeRegistration kWaterActorRegistration(&gWaterActorType, "CWaterActor", createActorOf<CWaterActor>,
                                                     &gWaterActorLoadVersion, 1, &gOrvexActorType,
                                                     sizeof(CWaterActor));
}  // namespace

SActorType* CWaterActor::getActorType() { return &gWaterActorType; }
