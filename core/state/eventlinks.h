// What the event list asks of the folders above it: the rooms and the set of the world, glass
// panes, the input recorder and the debug font. One record, filled at start-up
// (linkEventList); until then every entry answers "nothing", so a test or tool that links
// nothing runs safely and a test replaces only the entries it needs.
#pragma once

#include "engine/math/vector.h"

class CFont;
class COrvexActor;

struct SEventLinks {
  // The name of the room the camera is in; "" when there is none.
  const char* (*currentRoomName)();
  // The name of the room holding the point; null outside every room.
  const char* (*roomNameAtPoint)(const CVector& point);
  // The current set's name as the mission gave it; "" for none.
  const char* (*currentSetName)();
  // Whether a glass pane is shattered.
  bool (*isGlassShattered)(COrvexActor* glass);
  // Whether the input recorder plays a recording.
  bool (*isVcrPlaying)();
  // The debug font the list's debug text is drawn with; null for none.
  CFont* (*debugFont)();

  SEventLinks();
};
extern SEventLinks gEventLinks;
