// The weapon entries of the services record: what a muzzle flash below asks of the gun that fired it.
#pragma once

// Fills those entries of gCoreServices; the rest keep their values. Doing it again is harmless.
void linkWeaponServices();
