// The hero's stand-in walk, until the hero steers itself: hero 0 (the mission's hero) walks by its
// control block's forward (Move Right and Left) through the character movement, idles when the
// player lets go and falls limp at its drop frame. Where it goes is what triggers, spawn triggers
// and emitters measure; the walk opens doors, presses switches, asks the lifts it steps into up or
// down through hero 0's lift buttons and pushes cloth as one of the set's characters; and a report
// of the props it met at the level's end. Main thread only.
#pragma once

#include "engine/math/vector.h"

class CMainCharacter;

// One frame of the walk for the hero (its process while it has no steering of its own).
void stepStandInHero(CMainCharacter* hero, float timeStep);
// Hero 0's lift buttons as the stand-in player holds them in a lift it stands in (see askLift);
// run each frame after the player's controls are read, before the actor pass.
void holdStandInLiftButtons();
// Puts hero 0 at a place, as the walk would have taken it there; nothing without a mission hero.
void moveStandInHero(const CVector& position);
// Starts a level's walk afresh: the hero's frames count from 0 again.
void resetStandInHero();
// One line per door it saw open, keypad group, lever and spawn trigger of the level.
void reportStandInProps();
