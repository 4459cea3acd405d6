// The level watch's side of the hostile machines: how far the obstacles travel, and a report of
// what the machines did by the level's end.
#pragma once

void startHazardLevel();
void stepHazardLevel();
// Logs one line per obstacle and turret.
void reportHazards();
