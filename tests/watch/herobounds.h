// The hero's body against the world, frame by frame, at any frame rate: whether he ever stands
// below a floor (the floor's top above his position), and how long each getting-up lasts against
// the length of the motion it plays. Reported at the level's end. Main thread only.
#pragma once

void startHeroBounds();
// After the frame's controls, before the world's update: the hero as the last frame left him,
// that frame's step being dt.
void stepHeroBounds(float dt);
// "hero bounds: below the floor in <n> frames (deepest <d> at x <x>)" and "hero bounds: longest
// getting-up <s> s of a <m> s motion" (no line for a level without one).
void reportHeroBounds();
