#include "tools/mkdemo/alarmprops.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/alarmwriter.h"
#include "tools/lib/breakablewriter.h"
#include "tools/lib/triggerwriter.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/textures.h"

namespace {

void addModel(const char* file, const std::vector<tools::SBreakablePart>& parts) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tools::buildSmb(tools::makeBreakableModel(parts, {"CRATELID.TIF"}), &bytes, &error)) {
    fprintf(stderr, "mkdemo: %s: %s\n", file, error.c_str());
    return;
  }
  addDemoPodFile("W32MODEL.POD", std::string("models\\") + file, bytes);
}

// A red glow fading from the centre.
uint32_t haloTexel(int x, int y) {
  const int dx = x - 8, dy = y - 8, d2 = dx * dx + dy * dy;
  const uint32_t a = d2 >= 64 ? 0u : uint32_t(255 - d2 * 4);
  return a << 24 | 0xFF2020u;
}

}  // namespace

void addAlarmDemoActors(tools::SMissionFile& mission) {
  // The fixture: whole, failing and burnt out; no chunks, so nothing flies off it.
  addModel("ALARMFIXTURE.SMB", {{"alarm_intact", {{-0.5f, 0, -0.3f}, {0.5f, 1, 0}}},
                                {"alarm_damaged", {{-0.5f, 0, -0.3f}, {0.5f, 0.8f, 0}}},
                                {"alarm_broken", {{-0.5f, 0, -0.3f}, {0.5f, 0.3f, 0}}}});
  addModel("LIGHTBULB4ALARM.SMB", {{"bulb", {{-0.15f, 1, -0.3f}, {0.15f, 1.3f, 0}}}});
  if (!addDemoPatternTexture("ar_litehalo2.tex", 16, haloTexel)) fprintf(stderr, "mkdemo: no alarm halo\n");
  mission.classes.push_back({"CAlarm", 1});
  // On the hall's back wall, facing in; its blast reaches nothing else.
  tools::SAlarmBlock alarm;
  alarm.breakable.name = "alarm01";
  alarm.breakable.x = 16, alarm.breakable.y = 4, alarm.breakable.z = 19.7f;
  alarm.breakable.heading = 3.14159265f;
  alarm.breakable.canBreak = 1;
  alarm.breakable.breakEvent = "alarmGo";
  mission.actors.push_back({"CAlarm", alarm.breakable.name, tools::buildAlarmBlock(alarm)});
  // On the hero's route, just inside the hall.
  tools::STriggerBlock walkBy;
  walkBy.name = "alarmTrigger";
  walkBy.x = 1, walkBy.z = 4;
  walkBy.width = 2;
  walkBy.depth = 4;
  walkBy.triggerType = 2;
  walkBy.onName = "alarmGo";
  mission.actors.push_back({walkBy.className, walkBy.name, tools::buildTriggerBlock(walkBy)});
}
