#include "tools/mkdemo/inputscript.h"

#include "tools/lib/files.h"

namespace demoinput {

// First the title menu: a shot of it, Enter (28) opens the file options, Esc (1) comes back and Esc
// again leaves the title for the level. A boxed menu takes no keys while its frame slides in, so
// each key waits a second and a half after its menu opens.
// Then Move Right's default key (D). The walk: 50 frames, a stop of 74, then on across the hall,
// the store and into the yard, still short of the set's end when he falls limp at frame 540; the key
// goes up there so the limp body is not asked to walk. Two shots (hero040 walking, hero120
// standing) to compare, and "fire" in frame 59, while the hall turret's round is in flight, a
// blast is live and the grenades trail smoke.
constexpr const char* kScript =
    "# The title menu: Enter, Esc, Esc.\n"
    "menu 1\n"
    "wait 45\n"
    "shot title\n"
    "28\n"
    "menu 3\n"
    "wait 45\n"
    "1\n"
    "menu 1\n"
    "wait 45\n"
    "1\n"
    "# The demo walk: hold Move Right (D, scan code 32), stop, walk on; from the level's first frame.\n"
    "level\n"
    "hold 32\n"
    "wait 40\n"
    "shot hero040\n"
    "wait 9\n"
    "release 32\n"
    "wait 8\n"
    "shot fire\n"
    "wait 62\n"
    "shot hero120\n"
    "wait 3\n"
    "hold 32\n"
    "wait 420\n"
    "release 32\n";

}  // namespace demoinput

bool writeDemoInputScript(const std::string& root) {
  return tools::writeFile(root + "/demo_input.txt", std::string(demoinput::kScript));
}
