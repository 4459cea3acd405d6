// The weapon entries of the services record: what the characters below ask of a weapon they let
// go or draw, and what a muzzle flash asks of the gun that fired it.
#pragma once

// Fills those entries of gCoreServices; the rest keep their values. Doing it again is harmless.
void linkWeaponServices();
