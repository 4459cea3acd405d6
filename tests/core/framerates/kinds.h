// The table of kinds the frame-rate harness plays: every kind that steps by the frame's time,
// each with the game time it is played for, the window where a long frame is placed, and its play,
// which sets up the kind's world as a level does, steps it through the clock's frames and states
// the figures that must agree with its play at 1/30 s.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frameclock.h"

namespace framerates {

struct SKind {
  std::string name;
  float from = 0, to = 1;  // where a hitch column places its long frame, in seconds of game time
  std::function<void(CFrameClock&, CFigures&)> play;
  // A kind whose differences are being mended on another branch ("mended on branch x"), or are
  // open: they are shown, not failed, until this is cleared.
  std::string mendedOn;
};

// Each group of kinds, one file each.
std::vector<SKind> creatureKinds();
std::vector<SKind> bodyKinds();
std::vector<SKind> weaponKinds();
std::vector<SKind> actorKinds();
std::vector<SKind> timedKinds();
std::vector<SKind> heroKinds();
std::vector<SKind> moreCreatureKinds();
std::vector<SKind> moreBodyKinds();
std::vector<SKind> sweepKinds();

// The whole table, in the order above.
const std::vector<SKind>& frameRateKinds();

}  // namespace framerates
