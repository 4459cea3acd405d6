// The HUD's pictures and models that a level caches at its start (panels, bars, message icons,
// the weapon icons, the two HUD models and the material's gradient): plain stand-ins for the demo.
#pragma once

// Adds them to the demo pods; false after printing why on failure.
bool addDemoHudPictures();
