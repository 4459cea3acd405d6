/*
 * Remembers by name the doors seen open during a level, then prints them with the state of the
 * set's keypads, levers and spawn triggers. The reset must run at the level's start, the noting
 * once a frame, and the report last; only the door names are carried between them, while the rest
 * is read at the report.
 */
#include "tests/watch/propsreport.h"

#include <cstdio>
#include <cstring>

#include "core/actors/door.h"
#include "core/actors/lever.h"
#include "core/actors/spawn.h"
#include "core/actors/switch.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"

namespace propsreport {

// Once 16 names are held, further doors are not noted.
constexpr int kMaxSeenDoors = 16;

struct SSeenDoors {
  int count = 0;
  char names[kMaxSeenDoors][32] = {};
};
SSeenDoors gSeen;

}  // namespace propsreport

void resetPropsReport() { propsreport::gSeen = propsreport::SSeenDoors{}; }

void notePropsFrame() {
  using namespace propsreport;
  for (int i = 0; i < gOrvexSet.setActorCount; i++) {
    auto* door = static_cast<CDoor*>(castActor(gOrvexSet.setActors[i], gDoorType.hash));
    if (!door || door->doorState == CDoor::kClosed) continue;
    bool known = false;
    // Compared by name, so a door that stays open for many frames is entered once.
    for (int k = 0; k < gSeen.count && !known; k++) known = strcmp(gSeen.names[k], door->name) == 0;
    if (!known && gSeen.count < kMaxSeenDoors) snprintf(gSeen.names[gSeen.count++], 32, "%s", door->name);
  }
}

void reportProps() {
  using namespace propsreport;
  for (int k = 0; k < gSeen.count; k++) debugPrintf("PROPS: door '%s' opened\n", gSeen.names[k]);
  for (int i = 0; i < gOrvexSet.setActorCount; i++) {
    COrvexActor* a = gOrvexSet.setActors[i];
    if (auto* s = static_cast<CSwitch*>(castActor(a, gSwitchType.hash))) {
      if (s->controlType != CSwitch::kKeypad || s->switchType != CSwitch::kToggle) continue;
      // The group counts as on only if each member is: with three members and one off, the line
      // says "of 3" and "off". Empty slots are neither counted nor tested.
      bool on = true;
      int members = 0;
      for (COrvexActor* m : s->groupSwitches)
        if (m) members++, on = on && static_cast<CSwitch*>(m)->switchState == CSwitch::kOn;
      debugPrintf("PROPS: keypad group '%s' of %d at '%s' %s\n", s->connectedGroupName, members, s->name,
                  on ? "on" : "off");
    } else if (auto* l = static_cast<CLever*>(castActor(a, gLeverType.hash))) {
      debugPrintf("PROPS: lever '%s' at %.2f\n", l->name, double(l->param));
    } else if (auto* t = static_cast<CSpawnTrigger*>(castActor(a, gSpawnTriggerType.hash))) {
      debugPrintf("PROPS: spawn trigger '%s' resting %.1f s\n", t->name, double(t->delayTimer));
    }
  }
}
