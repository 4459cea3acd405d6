// The demo level's watch on its platform, lift and lamps: their moves and switches are logged.
#pragma once

void stepPathProps(int frame);
// One line with the state of the props at the level's end.
void reportPathProps();
