// The set's collision as the layers below the world reach it: linkSetCollision puts the set's
// query in the services record (start-up, and before each core test).
#pragma once

void linkSetCollision();
