// The menus' own pictures (the frame pieces, borders, backdrops, title and panel pictures, the bar,
// the arrow, the credits' background, the controller's button icons, the ten help pictures):
// plain stand-ins for the demo.
#pragma once

// Adds them to the demo pods; false after printing why on failure.
bool addDemoMenuPictures();
