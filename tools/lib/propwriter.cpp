#include "tools/lib/propwriter.h"

#include <cstdio>

namespace tools {

namespace {

std::string number(float v) {
  char text[32];
  snprintf(text, sizeof text, "%g", double(v));
  return text;
}

std::string line(const std::string& value, const char* description) {
  return "\t" + value + "    // " + description + "\n";
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string header(const char* className, const std::string& name, float x, float y, float z, float heading) {
  std::string out = std::string("{ ") + className + " " + quoted(name) + "\n";
  out += line("0," + number(x) + "," + number(y) + "," + number(z), "location");
  out += line("0," + number(heading) + ",0", "orient");  // pitch, bank, heading in the text
  out += line("1", "enabled");
  out += line("\"\"", "group");
  out += line("0", "selfIlluminated");
  out += line("0", "attachCount");
  return out;
}

}  // namespace

std::string buildDoorBlock(const SDoorBlock& d) {
  std::string out = header("CDoor", d.name, d.x, d.y, d.z, d.heading);
  out += line(quoted(d.modelName), "modelName");
  out += line(std::to_string(d.doorType), "doorType");
  out += line("1", "doorSide");
  out += line("0", "doorState");
  out += line("0", "doorSwing");
  out += line(quoted(d.openEvent), "openEvent");
  out += line(quoted(d.closeEvent), "closeEvent");
  out += line("\"\"", "openSound");
  out += line("\"\"", "closeSound");
  out += line("0", "keyMask");
  out += line(number(d.x) + "," + number(d.y) + "," + number(d.z), "origPos");
  out += line("0," + number(d.heading) + ",0", "origOrient");
  out += line("0", "param");
  out += line(number(d.maxParam), "maxParam");
  out += line(number(d.openSpeed), "openSpeed");
  out += line(number(d.closeSpeed), "closeSpeed");
  out += line("0", "groundType");
  out += line("\"\"", "eventToTriggerWhenOpen");
  out += line("\"\"", "eventToTriggerWhenClosed");
  out += line("0", "oneShot");
  out += "\t{ // openRules\n\t\t0 // ruleCount\n\t}\n";
  out += line("0", "plotAsBoxInShadow");
  out += line("3", "allowedSides");
  out += line("1", "allowBulletHoles");
  out += line("1", "plotInShadowFlag");
  out += line(number(d.autoClose), "autoClose");
  out += line("-1", "autoCloseTimer");
  out += line(std::to_string(d.autoOpen), "autoOpen");
  out += line("1", "unlockAfterOpening");
  out += line("8", "sphincterPartCount");
  out += line("6.5", "sphincterRadius");
  out += line("45", "sphincterOpenBank");
  out += "} CDoor " + quoted(d.name) + "\n";
  return out;
}

std::string buildEmitterBlock(const SEmitterBlock& e) {
  std::string out = header("CEmitter", e.name, e.x, e.y, e.z, 0);
  out += line(std::to_string(e.emitterType), "emitterType");
  out += line("1,1,1", "emitterSize");
  out += line(quoted(e.eventOn), "eventOn");
  out += line(quoted(e.eventOff), "eventOff");
  out += line("1", "emitterActive");
  out += line(number(e.maxEmitTime), "maxEmitTime");
  out += line("0.1", "emitPeriod");
  out += line("\"question.smf\"", "modelName");
  out += line("20", "rockSpeed");
  out += line(std::to_string(e.periodicFlag), "periodicFlag");
  out += line(number(e.maxWaitTime), "maxWaitTime");
  out += "\t\"(none)\"\t\t// destActor\n";
  out += line("\"\"", "wavName");
  out += line("0", "sfxType");
  out += line("100", "windResist");
  out += line("50", "soundRadius");
  out += line("1", "maxSpeed");
  out += line("0", "EFireflyType");
  out += line("16384", "fizzle");
  out += line("65536", "bright");
  out += line("65535", "deltaMult");
  out += line("0.4", "FFSize");
  out += line("0", "emitRadius");
  out += line("1", "bloodVel");
  out += line("1", "debrisType");
  out += line("0", "staticSparkType");
  out += line("1", "spread");
  out += line("0", "SteamJetType");
  out += line("3", "lifeTimer");
  out += line(number(e.minWaitTime), "minWaitTime");
  out += line(number(e.minEmitTime), "minEmitTime");
  out += line("1", "emitterState");
  out += line("0", "oneShot");
  out += line("128", "debrisRed");
  out += line("128", "debrisGreen");
  out += line("128", "debrisBlue");
  out += line("2", "lightningSize1");
  out += line("2", "lightningSize2");
  out += line(quoted(e.fxName), "fxName");
  out += "} CEmitter " + quoted(e.name) + "\n";
  return out;
}

}  // namespace tools
