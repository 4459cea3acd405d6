/*
 * Supplies the do-nothing defaults of the link record: each entry starts as a function returning
 * an empty string, null or false, so gEventLinks can be called through before anything is linked.
 */
#include "core/state/eventlinks.h"

namespace eventlinks {
const char* noRoom() { return ""; }
const char* noRoomAt(const CVector&) { return nullptr; }
bool notShattered(COrvexActor*) { return false; }
bool notPlaying() { return false; }
CFont* noFont() { return nullptr; }
}  // namespace eventlinks

SEventLinks::SEventLinks()
    : currentRoomName(eventlinks::noRoom),
      roomNameAtPoint(eventlinks::noRoomAt),
      currentSetName(eventlinks::noRoom),
      isGlassShattered(eventlinks::notShattered),
      isVcrPlaying(eventlinks::notPlaying),
      debugFont(eventlinks::noFont) {}

SEventLinks gEventLinks;
