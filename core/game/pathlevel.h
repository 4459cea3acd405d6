// The stand-in level's part for camera paths, platforms, lifts and lamps, until the game camera
// drives the view: the view rides the mission's camera path, and the props' moves and switches
// are logged.
#pragma once

#include "engine/math/vector.h"

// The view's eye and angles on the camera path "viewPath" at the frame's time; false (both left
// as they were) when the mission has none.
bool samplePathCamera(int frame, CVector* eye, CEulerAngles* angles);
void stepPathProps(int frame);
// One line with the state of the props at the level's end.
void reportPathProps();
