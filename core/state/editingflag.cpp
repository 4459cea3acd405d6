/*
 * Holds the editing flag that isMissionEditing reads, clear at start.
 */
#include "core/state/editingflag.h"

int32_t gMissionEditing = 0;
