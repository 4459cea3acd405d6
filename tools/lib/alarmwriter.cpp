#include "tools/lib/alarmwriter.h"

#include "tools/lib/blocktext.h"
#include "tools/lib/spawnwriter.h"

namespace tools {

std::string buildAlarmBlock(const SAlarmBlock& a) {
  // The breakable's block with the alarm's class name and keys before its end line.
  std::string out = buildBreakableBlock(a.breakable);
  const std::string breakableEnd = "} CBreakable " + blockQuoted(a.breakable.name) + "\n";
  out.erase(out.size() - breakableEnd.size());
  const std::string breakableStart = "{ CBreakable";
  out.replace(0, breakableStart.size(), "{ CAlarm");
  out += blockLine(std::to_string(a.alarmState), "alarmState");
  for (int i = 0; i < 4; i++)
    out += actorPointerLine(a.spawnEmitters[i], ("spawnEmitter" + std::to_string(i + 1)).c_str());
  out += "} CAlarm " + blockQuoted(a.breakable.name) + "\n";
  return out;
}

}  // namespace tools
