// Effect instances, the effect cache and the particle pool.
#pragma once

void resetEffects();
