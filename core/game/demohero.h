// The stand-in level's demo hero, until the characters come: the skinned hero bound by name,
// walking and idling on a fixed schedule through its motion controller, drawn each frame.
#pragma once

struct CVector;

// False (logged) when the demo data has no hero.
bool bindDemoHero();
void stepDemoHero(int frame);
void drawDemoHero(int frame);
