// The level watch on the mission's platform, lift and lamps: their moves and switches are logged.
#pragma once

void stepPathProps(int frame);
// One line with the state of the props at the level's end.
void reportPathProps();
