/*
 * Defines the one shared record, which starts with everything off.
 */
#include "core/state/sonicshot.h"

SSonicShot gSonicShot;
