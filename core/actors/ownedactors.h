// Letting go of what an actor carries: each actor it owns is told, as when its owner is destroyed,
// and so leaves it. Game thread only, as the actors are.
#pragma once

class COrvexActor;

// Sends owner message 0 to every actor the owner owns; a receiver may leave the list as it is told.
void releaseOwnedActors(COrvexActor* owner);
