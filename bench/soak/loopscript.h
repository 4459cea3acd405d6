// The soak's key script: the demo's own script played once, then its campaign (from the first
// title to the last return to it, without screenshots) again and again, then its ending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace soak {

struct SLoopScript {
  std::string text;              // one command a line, no comments: line i is command i
  std::vector<size_t> loopEnds;  // the command closing each loop (its return to the title)
};

// Builds a script with enough loops that it cannot run out before `frames` frames have passed.
// False with the reason in *error when the demo script has no campaign between two title menus.
// *resume takes a loop up again from the main menu its last level left it at (the rest of that
// loop, then the loops and the ending as above): what a level that never reached its score
// ends in.
bool buildLoopScript(const std::string& demoScript, uint64_t frames, SLoopScript* out, SLoopScript* resume,
                     std::string* error);

}  // namespace soak
