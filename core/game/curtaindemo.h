// The stand-in level's curtain: the hero's body (one of the set's characters) runs
// through it, and the level reports how the cloth was pushed.
#pragma once

// After the mission is set up; nothing happens when the mission has no curtain01.
void startCurtainDemo();
// Before the set's actor pass.
void stepCurtainDemo(int frame);
// At the level's end: one line of the curtain's state.
void endCurtainDemo();
