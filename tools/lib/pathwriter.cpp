/*
 * Writes the property blocks of camera paths, platforms, elevators and light bulbs as mission
 * text. The four builders share one pattern: a header with name and position, labelled lines in a
 * fixed order, and a closing line with the class and name again. Strings go through blockQuoted,
 * floats through blockNumber and integers through std::to_string. The header's heading is 0 in all
 * four, and properties the structs do not carry are constants at their place in the order.
 */
#include "tools/lib/pathwriter.h"

#include "tools/lib/blocktext.h"

namespace tools {

namespace {

// Three numbers on one line, separated by commas without spaces, so a vector counts as a single
// property line.
std::string pathVector3(float x, float y, float z) { return blockNumber(x) + "," + blockNumber(y) + "," + blockNumber(z); }

}  // namespace

// A path's directions belong to its keys, so the block itself has no heading to pass on.
std::string buildCameraPathBlock(const SCameraPathBlock& p) {
  std::string out = blockHeader("CCameraPathActor", p.name, p.x, p.y, p.z, 0);
  // Taken from the list itself, so the count matches the groups that follow. Each key adds seven
  // lines with the same labels, and a path without keys writes 0 and no groups.
  out += blockLine(std::to_string(p.keys.size()), "keyCount");
  for (const SCameraPathKey& k : p.keys) {
    out += blockLine(blockNumber(k.duration), "duration");
    out += blockLine(pathVector3(k.x, k.y, k.z), "position");
    // Bank stands between pitch and heading; swapping them would still give a well-formed line
    // with the wrong angles.
    out += blockLine(pathVector3(k.pitch, k.bank, k.heading), "orient");  // pitch, bank, heading in the text
    out += blockLine(blockNumber(k.focalLength), "focalLength");
    out += blockLine(blockNumber(k.tension), "tension");
    out += blockLine(blockNumber(k.easeIn), "easeIn");
    out += blockLine(blockNumber(k.easeOut), "easeOut");
  }
  out += "} CCameraPathActor " + blockQuoted(p.name) + "\n";
  return out;
}

// The order of lines mixes events, sounds, rates and flags and does not group them by meaning. A
// new property has to go in at its own place, not beside similar ones.
std::string buildPlatformBlock(const SPlatformBlock& p) {
  std::string out = blockHeader("CPlatform", p.name, p.x, p.y, p.z, 0);
  out += blockLine(blockQuoted(p.modelName), "modelName");
  out += blockLine(blockQuoted(p.toStartEvent), "toStartEvent");
  out += blockLine(blockQuoted(p.toEndEvent), "toEndEvent");
  out += blockLine(blockQuoted(p.stopEvent), "stopEvent");
  out += blockLine(blockQuoted(p.startSound), "startSound");
  out += blockLine(blockQuoted(p.stopSound), "stopSound");
  out += blockLine(blockQuoted(p.activeSound), "activeSound");
  out += blockLine(std::to_string(p.state), "state");
  out += blockLine(blockNumber(p.param), "param");
  out += blockLine(blockNumber(p.forwardMovementRate), "forwardMovementRate");
  out += blockLine(blockNumber(p.backwardMovementRate), "backwardMovementRate");
  out += blockLine(std::to_string(p.groundType), "groundType");
  out += blockLine(std::to_string(p.oneShot), "oneShot");
  // A constant, but it holds the place between oneShot and goalParam; leaving it out would shift
  // the lines after it.
  out += blockLine("0", "plotAsBoxInShadow");
  out += blockLine(blockNumber(p.goalParam), "goalParam");
  out += blockLine(blockNumber(p.currentMovementRate), "currentMovementRate");
  out += blockLine("1", "plotInShadowFlag");
  out += blockLine(blockQuoted(p.movingEvent), "movingEvent");
  out += blockLine("1", "enableCollisionFlag");
  out += blockLine("0", "goTransparentFlag");
  out += blockLine(blockQuoted(p.startEvent), "startEvent");
  out += blockLine(blockNumber(p.processRadius), "processRadius");
  // The path is a link to another actor, so it takes the pointer form that a lever's linkedLever
  // uses, not a quoted string like the events.
  out += actorPointerLine(p.pathActor, "pathActor");
  out += "} CPlatform " + blockQuoted(p.name) + "\n";
  return out;
}

// The model name is fixed here, unlike in the platform and light bulb blocks, which take theirs
// from the structure.
std::string buildElevatorBlock(const SElevatorBlock& e) {
  std::string out = blockHeader("CElevator", e.name, e.x, e.y, e.z, 0);
  out += blockLine(blockQuoted("ELEVATOR_ANI.SMF"), "modelName");
  out += blockLine(std::to_string(e.elevatorType), "elevatorType");
  out += blockLine(std::to_string(e.groundType), "groundType");
  // One line an entry, all with the same label, so only their order tells them apart.
  for (int floor : e.callSwitchLocation) out += blockLine(std::to_string(floor), "Call switch location");
  out += blockLine(std::to_string(e.startingFloor), "startingFloor");
  out += blockLine(std::to_string(e.physicalBaseLevel), "physicalBaseLevel");
  out += "} CElevator " + blockQuoted(e.name) + "\n";
  return out;
}

// Sounds and events for switching on and off are written even when their strings are empty, as a
// pair of quotes, so the number of lines does not depend on the content.
std::string buildLiteBulbBlock(const SLiteBulbBlock& b) {
  std::string out = blockHeader("CLiteBulb", b.name, b.x, b.y, b.z, 0);
  out += blockLine(blockQuoted(b.modelName), "modelName");
  out += blockLine(blockQuoted(b.loopWavName), "loopWavName");
  out += blockLine("0", "groundType");
  out += blockLine(std::to_string(b.isTransparent), "isTransparent");
  out += blockLine(std::to_string(b.lightState), "lightState");
  out += blockLine(blockQuoted(b.liteOnWavName), "liteOnWavName");
  out += blockLine(blockQuoted(b.liteOffWavName), "liteOffWavName");
  out += blockLine(blockQuoted(b.liteOnEvent), "liteOnEvent");
  out += blockLine(blockQuoted(b.liteOffEvent), "liteOffEvent");
  out += blockLine("0", "lightHaloFlag");
  // The offset is a single line of three numbers, unlike the radius and the flags around it.
  out += blockLine(pathVector3(b.offsetX, b.offsetY, b.offsetZ), "lightPosOffset");
  out += blockLine(blockQuoted(b.lightTexture), "lightTexture");
  out += blockLine(std::to_string(b.lightEmitLight), "lightEmitLight");
  out += blockLine(blockNumber(b.lightRadius), "lightRadius");
  out += blockLine("0", "castShadows");
  out += blockLine("0", "lightWhatFlag");
  out += blockLine(std::to_string(b.drawModel), "drawModel");
  // A colour word with its top bit set comes out negative: FFFFFFFF is written as -1.
  out += blockLine(std::to_string(int(b.lightColor)), "lightColor");  // the colour word as a signed integer
  out += "} CLiteBulb " + blockQuoted(b.name) + "\n";
  return out;
}

}  // namespace tools
