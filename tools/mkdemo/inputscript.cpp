#include "tools/mkdemo/inputscript.h"

#include "tools/lib/files.h"

namespace demoinput {

// Move Right's default key (D). The walk: 50 frames, a stop of 40, then on until the hero falls
// limp at frame 540; the key goes up there so the limp body is not asked to walk. The script
// counts two steps to each frame of the level: "fire" is taken in the level's 59th frame, while
// the hall turret's round is in flight, a blast is live and the grenades trail smoke.
constexpr const char* kScript =
    "# The demo walk: hold Move Right (D, scan code 32), stop, walk on.\n"
    "hold 32\n"
    "wait 50\n"
    "release 32\n"
    "wait 40\n"
    "hold 32\n"
    "wait 28\n"
    "shot fire\n"
    "wait 421\n"
    "release 32\n";

}  // namespace demoinput

bool writeDemoInputScript(const std::string& root) {
  return tools::writeFile(root + "/demo_input.txt", std::string(demoinput::kScript));
}
