// The demo campaign played once per build: the game with the level watch, driven by the demo's
// input script from the intro to the title, with its event log and a capture of the hero's input in
// the first level. The watch only looks: its event log and shots are the shipped game's, and it
// adds the hero's and the props' reports. So every check that needs a played campaign reads this
// one play instead of playing again: the goldens, the replays' reference, the scores, the save and
// its load, the credits, the hero's and the props' reports. The play is kept in the build folder
// (tests/campaign/watch) beside a stamp of the programs that played it, and played again only when
// they have changed: the CampaignPlay test plays it first under ctest, and a check run alone plays
// it on demand. A file lock lets test processes side by side share it.
#pragma once

#include <string>

#include "testutil.h"

namespace campaign {

// The sanitizers slow a game run several times over: their build plays the campaign once (memory
// errors) and runs its checks; the runs a check needs of its own play in the
// release build only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
constexpr bool kSanitizedBuild = __has_feature(address_sanitizer);
#else
constexpr bool kSanitizedBuild = false;
#endif
constexpr const char* kOwnRunSkipped =
    "this check plays a run of its own, which the release build plays; the sanitizer build plays the campaign's play only";

struct SPlayedCampaign {
  std::string folder;  // the installed game: sshot/ (the script's shots), watchshot/ (the watch's), savegame/,
                       // capture.vcr
  int exitCode = -1;
  std::string output;  // the debug log (standard output)
  std::string events;  // the event log
  std::string operator/(const std::string& name) const { return folder + "/" + name; }
};

// The build's play of the campaign, played now when its folder holds none by the programs built
// now. Aborts when the game cannot be installed; a failed play is kept and returned as it is.
const SPlayedCampaign& playedCampaign();

}  // namespace campaign
