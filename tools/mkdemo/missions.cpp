#include "tools/mkdemo/missions.h"

#include <string>
#include <vector>

#include "tools/lib/missionwriter.h"
#include "tools/mkdemo/pods.h"

bool addDemoMissions() {
  tools::SMissionFile mission;
  mission.rootName = "1_demo";
  mission.setName = "DEMO";
  mission.classes = {{"COrvexActor", 14}};
  std::string text = tools::buildMissionText(mission);
  addDemoPodFile("W32SET.POD", "world\\1_demo.mis", std::vector<uint8_t>(text.begin(), text.end()));
  return true;
}
