#include "tools/mkdemo/inputscript.h"

#include "tools/lib/files.h"

namespace demoinput {

// First the title menu: a shot of it, Enter (28) opens the file options, Esc (1) comes back and Esc
// again leaves the title for the level. A boxed menu takes no keys while its frame slides in, so
// each key waits a second and a half after its menu opens.
// Then the hero's part, frames counted from the level's first, at 24 units a second while Move
// Right's default key (D) is held: the shots herojet (in flight), hero040 (landing) and hero120
// (running on from the lift) compare, and "fire" in frame 59 catches the hall turret's round in
// flight, a blast live and the grenades' smoke; then Weapon Attack (the left mouse button)
// held fires his machine gun along the hall. He waits in the hall while the pool beside him
// rises; the pipes he sets off past the gate spray for 10 s. His run ends at the yard's keypad,
// where he stands looking about, then runs on into the arena beyond the yard firing, holds its
// doorway through the fight and runs back to the keypad, where the mission's finale takes him
// over; meanwhile the player opens the map (M), which is shot, and closes it (Esc).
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
    "# The hero, from the level's first frame: a run along the hall and the jump pack (right mouse\n"
    "# button) on the spot, shot in flight; a run over the store's crates on the pack; Elevator up (W)\n"
    "# in the lift; Activate (left Ctrl) at the gate's switch, the lift's call switch and the keypad.\n"
    "level\n"
    "hold 32\n"
    "wait 6\n"
    "release 32\n"
    "hold 513\n"
    "wait 12\n"
    "shot herojet\n"
    "wait 6\n"
    "release 513\n"
    "wait 16\n"
    "shot hero040\n"
    "wait 19\n"
    "shot fire\n"
    "hold 512\n"
    "wait 21\n"
    "release 512\n"
    "hold 32\n"
    "wait 14\n"
    "hold 513\n"
    "wait 14\n"
    "release 513\n"
    "release 32\n"
    "wait 20\n"
    "hold 17\n"
    "wait 2\n"
    "release 17\n"
    "hold 32\n"
    "wait 7\n"
    "release 32\n"
    "hold 29\n"
    "wait 2\n"
    "release 29\n"
    "shot hero120\n"
    "wait 45\n"
    "hold 32\n"
    "wait 10\n"
    "release 32\n"
    "hold 29\n"
    "wait 2\n"
    "release 29\n"
    "wait 45\n"
    "hold 32\n"
    "wait 4\n"
    "release 32\n"
    "hold 29\n"
    "wait 2\n"
    "release 29\n"
    "# At the keypad he stands and looks about until the pipes ahead have sprayed out; then on into\n"
    "# the arena, firing, and he holds the doorway while his drones and the grenades from above take\n"
    "# on its creatures.\n"
    "wait 270\n"
    "hold 512\n"
    "hold 32\n"
    "wait 14\n"
    "release 32\n"
    "wait 100\n"
    "release 512\n"
    "wait 240\n"
    "# Back out of the arena to the keypad (Move Left, A).\n"
    "hold 30\n"
    "wait 15\n"
    "release 30\n"
    "wait 10\n"
    "# The map (M) over the level, shot, and Esc back to play.\n"
    "hold 50\n"
    "wait 2\n"
    "release 50\n"
    "menu 50\n"
    "wait 45\n"
    "shot map\n"
    "1\n"
    "menu 0\n"
    "wait 200\n";

}  // namespace demoinput

const char* demoInputScript() { return demoinput::kScript; }

bool writeDemoInputScript(const std::string& root) {
  return tools::writeFile(root + "/demo_input.txt", std::string(demoinput::kScript));
}
