// The demo data's fonts for a test: the demo tree is built in the current (work) folder, its
// common and art pods are mounted, and initFonts runs with its log kept quiet.
#pragma once

#include "podfixture.h"

namespace testutil {

// Fails the test (fatally) when the tree cannot be built or mounted.
void startDemoFonts(const std::string& folder, PodHooks* hooks);

}  // namespace testutil
