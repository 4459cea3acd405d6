#include "tools/mkdemo/leverprops.h"

#include <cstdio>
#include <vector>

#include "tools/lib/leverwriter.h"
#include "tools/lib/propwriter.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/textures.h"

namespace {

bool addKeypadData() {
  if (!addDemoModel("KEYPAD.SMB", tools::makeKeypadModel("CRATEPLANK.TIF", "darkred.tif"))) return false;
  const struct {
    const char* name;
    uint32_t colour;
  } kScreens[] = {{"green.tex", 0xFF20E040},
                  {"red.tex", 0xFFF02020},
                  {"darkred.tex", 0xFF501010},
                  {"elevator_switch_on.tex", 0xFFFFD040},
                  {"elevator_switch_off.tex", 0xFF403010}};
  for (const auto& s : kScreens) {
    const uint32_t colour = s.colour;
    if (!addDemoPatternTexture(s.name, 8, [colour](int, int) { return colour; })) return false;
  }
  return true;
}

}  // namespace

// The hero presses the switch nearest to it with Activate: a door switch that opens a gate, then a
// keypad whose group of three (the other two out of its reach) turns on together. Three levers
// linked in a ring: the first was left travelling to on and takes the others with it.
void addLeverDemoActors(tools::SMissionFile& mission) {
  if (!addKeypadData()) return;
  mission.classes.push_back({"CLever", 9});
  mission.classes.push_back({"CSwitch", 3});
  tools::SDoorBlock gate;
  gate.name = "gate01";
  gate.x = 41, gate.z = 6;
  gate.doorType = 2;
  gate.maxParam = 2;
  gate.openSpeed = 1;
  gate.autoClose = 0;
  gate.autoOpen = 0;
  mission.actors.push_back({"CDoor", gate.name, tools::buildDoorBlock(gate)});
  tools::SSwitchBlock doorSwitch;
  doorSwitch.name = "doorSwitch01";
  doorSwitch.x = 38, doorSwitch.z = 6;
  doorSwitch.controlType = 0;
  doorSwitch.switchType = 0;
  doorSwitch.doors[0] = gate.name;
  mission.actors.push_back({"CSwitch", doorSwitch.name, tools::buildSwitchBlock(doorSwitch)});

  const struct {
    const char* name;
    float x, z;
  } kKeypads[] = {{"keypad01", 52, 6}, {"keypad02", 54, 16}, {"keypad03", 62, 16}};
  for (const auto& k : kKeypads) {
    tools::SSwitchBlock keypad;
    keypad.name = k.name;
    keypad.x = k.x, keypad.z = k.z;
    keypad.controlType = 1;
    keypad.switchType = 1;
    keypad.connectedGroupName = "yardLights";
    keypad.switchOnEvent = "yardLightsOn";
    keypad.switchOffEvent = "yardLightsOff";
    mission.actors.push_back({"CSwitch", keypad.name, tools::buildSwitchBlock(keypad)});
  }

  const char* const kLevers[3] = {"lever01", "lever02", "lever03"};
  for (int i = 0; i < 3; i++) {
    tools::SLeverBlock lever;
    lever.name = kLevers[i];
    lever.x = float(22 + 2 * i), lever.z = 18;
    lever.modelName = "crate";
    lever.onEvent = std::string(kLevers[i]) + "On";
    lever.offEvent = std::string(kLevers[i]) + "Off";
    lever.linkedLever = kLevers[(i + 1) % 3];
    if (i == 0) lever.moving = 1, lever.moveToPct = 1;
    mission.actors.push_back({"CLever", lever.name, tools::buildLeverBlock(lever)});
  }
}
