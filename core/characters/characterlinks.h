// The character entries of the services record, answered by the characters themselves: a lift
// rider's up and down requests and radius, and the skinned model a chain hangs on.
#pragma once

// Fills those entries of gCoreServices; the rest keep their values. Doing it again is harmless.
void linkCharacterServices();
