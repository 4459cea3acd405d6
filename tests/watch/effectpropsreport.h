// One line at the end of a watched level on the placed effects and markers it ran: how the
// chains hang, how many flames burn and flies swarm, the litter in play, and whether each barrier
// lets a walking character through.
#pragma once

void reportEffectProps();
