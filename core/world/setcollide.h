// The set as the layers below the world reach it: linkSetCollision puts the set's query and its
// camera-jumped flag in the services record and the set's breakable pieces behind the collision
// queries' breaker damage (start-up, and before each core test).
#pragma once

void linkSetCollision();
