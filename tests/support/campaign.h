// The demo campaign played once per build and program: driven by the demo's input script from the
// intro to the title, with its event log and a capture of the hero's input in the first level.
// Every check that needs a played campaign reads one of these plays instead of playing again: the
// shipped game's (the goldens, the replays' reference, the scores, the save and its load, the
// credits) and the game with the level watch (the hero's and the props' reports, which only the
// watch writes; its extra work changes the later missions' motion signals, so it cannot stand in
// for the shipped game before the goldens). Each play is kept in the build folder
// (tests/campaign/game, tests/campaign/watch) beside a stamp of the programs that played it, and
// played again only when they have changed: the CampaignPlay tests play them first under ctest, and
// a check run alone plays its own on demand. A file lock lets test processes side by side share it.
#pragma once

#include <string>

#include "testutil.h"

namespace campaign {

// The sanitizers slow a game run several times over: their build plays the campaign once for each
// program (memory errors) and runs its checks; the runs a check needs of its own play in the
// release build only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
constexpr bool kSanitizedBuild = __has_feature(address_sanitizer);
#else
constexpr bool kSanitizedBuild = false;
#endif
constexpr const char* kOwnRunSkipped =
    "this check plays a run of its own, which the release build plays; the sanitizer build plays the campaign's plays only";

struct SPlayedCampaign {
  std::string folder;  // the installed game: sshot/ (the script's shots), watchshot/ (the watch's), savegame/,
                       // capture.vcr
  int exitCode = -1;
  std::string output;  // the debug log (standard output)
  std::string events;  // the event log
  std::string operator/(const std::string& name) const { return folder + "/" + name; }
};

// The program's play of the campaign, played now when its folder holds none by the programs built
// now. Aborts when the game cannot be installed; a failed play is kept and returned as it is.
const SPlayedCampaign& playedCampaign(testutil::Program program = testutil::Program::Game);

}  // namespace campaign
