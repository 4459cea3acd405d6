/*
 * Composes the property blocks of levers and switches as text, and derives a keypad model from the
 * crate model. Each block opens with blockHeader, goes on with one labelled line a property, and
 * closes with a line that repeats the class and the quoted name. The lines stand in a fixed order,
 * and properties without a field in the structs are written as constants in their place.
 */
#include "tools/lib/leverwriter.h"

#include "tools/lib/blocktext.h"
#include "tools/lib/smbcrate.h"
#include "tools/lib/spawnwriter.h"

namespace tools {

std::string buildLeverBlock(const SLeverBlock& l) {
  std::string out = blockHeader("CLever", l.name, l.x, l.y, l.z, l.heading);
  out += blockLine(blockQuoted(l.modelName), "modelName");
  out += blockLine("0", "leverType");
  out += blockLine(blockQuoted(l.onEvent), "onEvent");
  out += blockLine(blockQuoted(l.offEvent), "offEvent");
  out += blockLine(blockQuoted(l.sound), "sound");
  out += blockLine(blockNumber(l.param), "param");
  out += blockLine(std::to_string(l.momentaryFlag), "momentaryFlag");
  out += actorPointerLine(l.linkedLever, "linkedLever");
  out += blockLine("23", "endVertexIndex");
  out += blockLine(std::to_string(l.moving), "moving");
  out += blockLine(blockNumber(l.moveToPct), "moveToPct");
  // The rules are a nested block, not a single value line, so they are spelled out here with their
  // own tabs; the list is empty.
  out += "\t{ // rules\n\t\t0 // ruleCount\n\t}\n";
  out += blockLine("2", "allowedSides");
  out += blockLine("1", "enableCollision");
  out += blockLine("0", "renderInShadowFlag");
  out += "} CLever " + blockQuoted(l.name) + "\n";
  return out;
}

std::string buildSwitchBlock(const SSwitchBlock& s) {
  std::string out = blockHeader("CSwitch", s.name, s.x, s.y, s.z, s.heading);
  out += blockLine(blockQuoted(s.modelName), "modelName");
  out += blockLine(std::to_string(s.switchType), "switchType");
  out += blockLine(std::to_string(s.controlType), "controlType");
  out += blockLine(blockQuoted(s.connectedGroupName), "connectedGroupName");
  out += blockLine(blockQuoted(s.switchOnEvent), "switchOnEvent");
  out += blockLine(blockQuoted(s.switchOffEvent), "switchOffEvent");
  out += blockLine(std::to_string(s.switchState), "switchState");
  // Labels count from 1 while the array counts from 0: doors[0] goes out as "doorsIControl1" and
  // doors[3] as "doorsIControl4". An empty name still gets its call, so the number of calls stays
  // at four. The temporary label string lives until the call has returned.
  for (int i = 0; i < 4; i++) out += actorPointerLine(s.doors[i], ("doorsIControl" + std::to_string(i + 1)).c_str());
  out += actorPointerLine(s.elevator, "elevatorIControl");
  out += blockLine(std::to_string(s.callFloorNum), "callFloorNum");
  out += "} CSwitch " + blockQuoted(s.name) + "\n";
  return out;
}

SSmbModel makeKeypadModel(const std::string& bodyTexture, const std::string& screenTexture) {
  // The crate's two parts make the box and the slab on it; the slab is the screen.
  SSmbModel model = makeCrateModel(1, bodyTexture, screenTexture);
  // Relies on the crate model having at least two parts, with the slab second; a change in their
  // order would name the wrong part.
  model.parts[1].name = "screen";
  return model;
}

}  // namespace tools
