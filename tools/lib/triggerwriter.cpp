#include "tools/lib/triggerwriter.h"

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

}  // namespace

std::string buildTriggerBlock(const STriggerBlock& t) {
  std::string out = "{ " + t.className + " " + quoted(t.name) + "\n";
  out += line("0," + number(t.x) + "," + number(t.y) + "," + number(t.z), "location");
  out += line("0,0,0", "orient");
  out += line("1", "enabled");
  out += line("\"\"", "group");
  out += line("0", "selfIlluminated");
  out += line("0", "attachCount");
  out += line(std::to_string(t.triggerState), "triggerState");
  out += line(number(t.width) + "," + number(t.height) + "," + number(t.depth), "triggerSize");
  out += line(std::to_string(t.triggerType), "triggerType");
  out += line(quoted(t.onName), "onName");
  out += line(quoted(t.offName), "offName");
  out += line(std::to_string(t.whoTriggers), "whoTriggers");
  out += line(quoted(t.actorTriggerName), "actorTriggerName");
  out += line(quoted(t.actorTriggerTypes), "actorTriggerTypes");
  out += line("0.25", "lightMin");
  out += line("1", "lightMax");
  out += line("1", "laserType");
  out += line(number(t.hitPoints), "hitPoints");
  out += line("0", "pressurePlate");
  out += line(number(t.testRadius), "testRadius");
  out += line("1", "autoAimAtMe");
  out += line(std::to_string(t.shape), "shape");
  out += line(quoted(t.damageActorWildcard), "damageActorWildcard");
  out += line(std::to_string(t.kickMe), "kickMe");
  out += line("0", "ignoreDamageThreshold");
  out += line(std::to_string(t.flowDirection), "flowDirection");
  out += "} " + t.className + " " + quoted(t.name) + "\n";
  return out;
}

}  // namespace tools
