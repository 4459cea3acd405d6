// The demo mission's packages: package\W32_common.pkg and package\W32_1_demo.pkg, which the
// mission's reset loads before the actors' set-up, so what they hold is cached before it is used.
#pragma once

// Adds them to the demo pods from textures and sounds already added; false after printing why.
bool addDemoPackages();
