// The demo's effects: data\sparks.fx (key form), data\smoke.fx (the editor's line form) and the
// textures they and the gore drawing use.
#pragma once

// Adds them to the demo pods; false after printing why on failure.
bool addDemoEffects();
