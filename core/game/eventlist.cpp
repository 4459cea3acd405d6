/*
 * Defines the global event list, whose execute prints the action text, or an empty one for null,
 * to the debug output.
 */
#include "core/game/eventlist.h"

#include "engine/base/stub.h"

CEventList gEventList;

void CEventList::execute(const char* text) { debugPrintf("CEventList::execute %s\n", text ? text : ""); }
