// Property blocks of wall alarms for mission files, as the game's own save writes them at the
// latest version: the breakable's properties first, then the alarm's.
#pragma once

#include <string>

#include "tools/lib/breakablewriter.h"

namespace tools {

struct SAlarmBlock {
  // The breakable part; its model defaults to the alarm's fixture, its ground to metal.
  SBreakableBlock breakable = defaultAlarmBreakable();
  int alarmState = 1;
  std::string spawnEmitters[4];  // marker names, empty for none

  static SBreakableBlock defaultAlarmBreakable() {
    SBreakableBlock b;
    b.modelName = "alarmfixture.smf";
    b.groundType = 5;
    b.shatterFromCollision = 0;
    return b;
  }
};

std::string buildAlarmBlock(const SAlarmBlock& a);

}  // namespace tools
