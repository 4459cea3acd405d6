/*
 * Answers lower layers' questions about rooms, the set, glass and recorded input from the game's
 * globals, through function pointers that linkEventList stores in gCoreServices.
 */
#include "core/startup/eventlinks.h"

#include "core/actors/glass.h"
#include "core/game/vcr.h"
#include "core/characters/character.h"
#include "core/state/services.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"

namespace eventlinking {

const char* currentRoomName() {
  const int room = gPortalSet.cameraRoom;
  return room >= 0 && room < gPortalSet.roomCount && gPortalSet.rooms[room] ? gPortalSet.rooms[room]->name : "";
}

// Null here means no usable room, where currentRoomName gives an empty string, so callers of the
// two must test differently. The name is the room's own, not a copy.
const char* roomNameAtPoint(const CVector& point) {
  const int room = gPortalSet.findRoomAtPoint(point);
  return room >= 0 && room < gPortalSet.roomCount && gPortalSet.rooms[room] ? gPortalSet.rooms[room]->name : nullptr;
}

const char* currentSetName() { return gOrvexSet.setName; }
bool isGlassShattered(COrvexActor* glass) { return static_cast<CGlass*>(glass)->isBroken(); }
bool isVcrPlaying() { return gVcr.isPlaying(); }
// False leaves the controls untouched; true means the recorder was asked to drive them for dt.
bool driveRecordedControls(COrvexActor* character, SCharacterControls* controls, float dt) {
  if (!gVcr.drives(static_cast<CCharacter*>(character))) return false;
  gVcr.driveControls(controls, dt);
  return true;
}

}  // namespace eventlinking

void linkEventList() {
  gCoreServices.currentRoomName = eventlinking::currentRoomName;
  gCoreServices.roomNameAtPoint = eventlinking::roomNameAtPoint;
  gCoreServices.currentSetName = eventlinking::currentSetName;
  gCoreServices.isGlassShattered = eventlinking::isGlassShattered;
  gCoreServices.isVcrPlaying = eventlinking::isVcrPlaying;
  gCoreServices.driveRecordedControls = eventlinking::driveRecordedControls;
}
