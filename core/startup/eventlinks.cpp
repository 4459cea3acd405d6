#include "core/startup/eventlinks.h"

#include "core/actors/glass.h"
#include "core/game/vcr.h"
#include "core/startup/dfont.h"
#include "core/state/eventlinks.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"

namespace eventlinking {

const char* currentRoomName() {
  const int room = gPortalSet.cameraRoom;
  return room >= 0 && room < gPortalSet.roomCount && gPortalSet.rooms[room] ? gPortalSet.rooms[room]->name : "";
}

const char* roomNameAtPoint(const CVector& point) {
  const int room = gPortalSet.findRoomAtPoint(point);
  return room >= 0 && room < gPortalSet.roomCount && gPortalSet.rooms[room] ? gPortalSet.rooms[room]->name : nullptr;
}

const char* currentSetName() { return gOrvexSet.setName; }
bool isGlassShattered(COrvexActor* glass) { return static_cast<CGlass*>(glass)->isBroken(); }
bool isVcrPlaying() { return gVcr.isPlaying(); }
CFont* debugFont() { return gDebugFont; }

}  // namespace eventlinking

void linkEventList() {
  gEventLinks.currentRoomName = eventlinking::currentRoomName;
  gEventLinks.roomNameAtPoint = eventlinking::roomNameAtPoint;
  gEventLinks.currentSetName = eventlinking::currentSetName;
  gEventLinks.isGlassShattered = eventlinking::isGlassShattered;
  gEventLinks.isVcrPlaying = eventlinking::isVcrPlaying;
  gEventLinks.debugFont = eventlinking::debugFont;
}
