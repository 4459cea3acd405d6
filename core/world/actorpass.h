// One actor of an actor pass, as both passes draw each visible actor (setrender.cpp).
#pragma once

class COrvexActor;
class COrvexSet;

// The actor's lighting, its draws (slots 4 and 5, or slot 6 with thirdPass) and the weapons it
// carries; the matrix stack, the drawing position and the render switches come back as the actor
// found them, so the next actor stands where it stands whatever this one left.
void renderVisibleActor(COrvexSet* set, COrvexActor* actor, bool thirdPass);
