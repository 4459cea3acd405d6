/*
 * Keeps a way point as a placed marker with collision and processing switched off, and loads it
 * from each block layout it has had. The type's loaded version picks the path: the newest layout
 * goes straight to the base class, an older one is consumed through a temporary trigger. Setup
 * then sets the passive flags again, since loaded properties may have replaced the constructor's
 * values.
 */
#include "core/actors/waypoint.h"

#include "core/state/editingflag.h"
#include "core/state/propexchange.h"
#include "engine/base/fatal.h"

SActorType gWayPointType;

namespace {
const SActorTypeRegistration kWayPointRegistration(&gWayPointType, "CWayPoint", createActorOf<CWayPoint>,
                                                   kWayPointLatestVersion, &gOrvexActorType, sizeof(CWayPoint));
}  // namespace

CWayPoint::CWayPoint() : COrvexActor(&gWayPointType) {
  noCollision = 1;
  dormant = 1;
}

void CWayPoint::exchangeProperties() {
  if (gWayPointType.loadVersionValue >= 3 || isExchangeSaving()) {
    COrvexActor::exchangeProperties();
    return;
  }
  // Way points used to be triggers: the old block is a whole trigger's properties, read by a
  // trigger made for the purpose and dropped once its location is taken over.
  COrvexActor* trigger = createActorByName("CTrigger");
  if (!trigger) FATAL("CWayPoint \"%s\": cannot read an old block without the class CTrigger", name);
  COrvexActor* self = gExchange.actor;
  gExchange.actor = trigger;
  trigger->exchangeProperties();
  gExchange.actor = self;
  position = trigger->position;
  locationTag = trigger->locationTag;
  orientation = trigger->orientation;
  deleteActor(trigger);
  // Version 2 blocks go on with a counted list of actor pointers; each is read and discarded.
  if (gWayPointType.loadVersionValue == 2) {
    int32_t adjCount = 0;
    exchangeInt(&adjCount, "adjCount");
    for (int32_t i = 0; i < adjCount; i++) {
      COrvexActor* dropped = nullptr;
      exchangeActorPointer(&dropped, "adj");
    }
  }
}

bool CWayPoint::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  drawable = 0;
  noCollision = 1;
  dormant = 1;
  alwaysDraw = isMissionEditing();
  CBoundingBox3D box{{-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}};
  setBounds(&box);
  return true;
}
