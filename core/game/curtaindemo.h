// The stand-in level's curtain: the drawn hero gets a body the cloth feels (a character cylinder
// that follows it along the set's doorway line), and the level reports how the cloth was pushed.
#pragma once

// After the mission is set up; nothing happens when the mission has no curtain01.
void startCurtainDemo();
// Before the set's actor pass.
void stepCurtainDemo(int frame);
// At the level's end: one line of the curtain's state; the body goes.
void endCurtainDemo();
