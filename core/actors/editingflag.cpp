/*
 * Holds one global integer flag, which starts out at 0.
 */
#include "core/actors/editingflag.h"

int32_t gMissionEditing = 0;
