// The hero's motion signals: its motion controller advances by the frame's time, and the signal
// each stretch ends on is handled. The switch motion's press uses the switch that Activate found;
// footsteps and the cigar flick have no handling yet.
#include "core/actors/switch.h"
#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "engine/base/fatal.h"

namespace herosignals {
constexpr int kSignalSwitchPressed = 10000;
// Each signal ends an advance with the rest of the step left; a frame raises only a few.
constexpr int kMaxAdvances = 16;
}  // namespace herosignals

void handleMotionSignals(CMainCharacter* hero, float dt, int) {
  using namespace herosignals;
  if (!hero->hasModel() || !hero->model.motionList) return;
  for (int calls = 0; calls < kMaxAdvances && dt > 0; calls++) {
    const int signal = hero->model.advance(dt);
    if (signal == kSignalSwitchPressed && hero->nearSwitch) {
      COrvexActor* used = hero->nearSwitch;
      hero->nearSwitch = nullptr;
      debugPrintf("HERO: presses switch %s\n", used->name);
      static_cast<CSwitch*>(used)->activate();
    }
  }
}
