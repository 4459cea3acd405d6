// What the demo hero shows beyond his body: the cigar with its glowing knob, its smoke and
// breath, the bounce shield's orbs, the reticle's rings, the puff pictures and the overlay
// textures of the fire, shield and weapon-switch flashes.
#pragma once

// Adds them to the demo pods; false after printing why on failure.
bool addDemoHeroFx();
