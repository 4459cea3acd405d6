// The menus' own pictures that a level caches at its start (the frame pieces, the bar, the arrow,
// the credits' background, the controller's button icons): plain stand-ins for the demo.
#pragma once

// Adds them to the demo pods; false after printing why on failure.
bool addDemoMenuPictures();
