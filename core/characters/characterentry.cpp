/*
 * Forwards the blood burst to CGore with its arguments unchanged.
 */
#include "core/characters/characterentry.h"

#include "core/fx/gore.h"

void spawnBloodBurst(const CVector& position, int kind) { CGore::spawnBloodBurst(position, kind); }
