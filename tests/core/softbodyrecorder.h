// A recording stand-in for the soft-body simulation: every call the characters make into it is
// written to a log as one short line, the lists come from a small table, and the body comes to rest
// when a test says so.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/characters/charsoftbody.h"
#include "engine/softbody/softbsimvalues.h"

namespace softbodyrecorder {

inline std::vector<std::string> gCalls;
inline bool gSettled = false;
inline CVector gStepOffset{0, 0, 0};
// The lists of the one soft-body set a test character names; "missing" has none for "hurt".
inline SSoftBsimValuesList gLists[6];
inline const char* const kListNames[] = {"default", "harpoon", "hurt", "dead", "grabbed", "getup"};

inline std::string vec(const CVector& v) {
  char text[64];
  snprintf(text, sizeof text, "(%g,%g,%g)", double(v.x), double(v.y), double(v.z));
  return text;
}
inline std::string listName(const SSoftBsimValuesList* list) {
  for (int i = 0; i < 6; i++)
    if (list == &gLists[i]) return kListNames[i];
  return "?";
}

inline void install() {
  gCalls.clear();
  gSettled = false;
  gStepOffset = CVector(0, 0, 0);
  SCharacterSoftBodyCalls& c = gCharacterSoftBodyCalls;
  c.findList = [](const char* set, const char* asked) -> SSoftBsimValuesList* {
    const char* name = asked ? asked : "default";  // none asks for the set's first list
    for (int i = 0; i < 6; i++)
      if (std::string(name) == kListNames[i] && !(std::string(set) == "missing.sbs" && i == 2)) return &gLists[i];
    return nullptr;
  };
  c.bindToModel = [](CSoftBSimList*, CDeformableModelInstance*, SSoftBsimValuesList* l) {
    gCalls.push_back("bind " + listName(l));
  };
  c.applyValues = [](CSoftBSimList*, SSoftBsimValuesList* l) { gCalls.push_back("values " + listName(l)); };
  c.reset = [](CSoftBSimList*) { gCalls.push_back("reset"); };
  c.startFromPose = [](CSoftBSimList*, CDeformableModelInstance*, const CMatrix&, const CVector& v) {
    gCalls.push_back("start " + vec(v));
  };
  c.setPosition = [](CSoftBSimList*, CDeformableModelInstance*, const CMatrix*, const CVector&) {};
  c.followCharacter = [](CSoftBSimList*, CDeformableModelInstance*, const CMatrix&, const CVector&, float) {};
  c.setAnimatedTargets = [](CSoftBSimList*, CDeformableModelInstance*) {};
  c.step = [](CSoftBSimList*, float, CDeformableModelInstance*, const CVector&, const CMatrix*, COrvexActor*) {
    return gStepOffset;
  };
  c.isSettled = [](CSoftBSimList*) { return gSettled; };
  c.simulatesPelvis = [](CSoftBSimList*) { return false; };
  c.setFloor = [](CSoftBSimList*, float) {};
  c.hold = [](CSoftBSimList*, int slot, const SSoftBsimGripSource*) { gCalls.push_back("hold " + std::to_string(slot)); };
  c.release = [](CSoftBSimList*, int slot) { gCalls.push_back("release " + std::to_string(slot)); };
  c.applyHit = [](CSoftBSimList*, const CVector& p, const CVector& v) {
    gCalls.push_back("hit " + vec(p) + " " + vec(v));
  };
  c.applyExplosion = [](CSoftBSimList*, const CVector& p, float s) {
    char text[32];
    snprintf(text, sizeof text, "%.3g", double(s));
    gCalls.push_back("explode " + vec(p) + " " + text);
  };
}

// The calls so far, one per line, and the log emptied.
inline std::string take() {
  std::string out;
  for (const std::string& s : gCalls) out += s + "\n";
  gCalls.clear();
  return out;
}

}  // namespace softbodyrecorder
