// The full-screen looks of the game camera's view modes that stretch a render-texture copy of the
// world outward from the screen centre: aura view B, the slow-motion view and the rage view.
#pragma once

class COrvexSet;

// Draws the view of modes 3, 4, 6 and 8 (world pass, then the radial composite) and returns true;
// false for any other mode, which draws nothing.
bool renderRadialView(COrvexSet* set, int mode);
