// The stand-in level's side of the hostile machines: until the characters come, a stand-in hero 0
// that follows the demo hero so that obstacles and turrets have someone to attack, and a report of
// what the machines did by the level's end.
#pragma once

// Takes hero 0's place only while no hero is registered.
void startHazardHero();
void stepHazardLevel();
// Logs one line per obstacle and turret and gives hero 0's place back.
void reportHazards();
