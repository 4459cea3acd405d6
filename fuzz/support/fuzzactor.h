// A concrete actor class for the fuzz targets of missions and actor blocks: it exchanges one value of
// every kind after the base properties, so that every reader of the block text is reached.
#pragma once

#include <cstring>
#include <string>

#include "core/state/actortype.h"
#include "core/state/modelexchange.h"
#include "core/state/orvexactor.h"
#include "core/state/propexchange.h"
#include "core/state/rulelist.h"
#include "engine/base/kvstream.h"

namespace fuzz {

inline SActorType gFuzzPropType;
inline int32_t gFuzzPropLoadVersion = 3;

struct SFuzzParts {
  char modelName[64] = "crate.smb";
  bool parts[100] = {};
  void setModelName(const char* name) { snprintf(modelName, sizeof modelName, "%s", name); }
  int getPartStatusCount() const { return 4; }
  bool getPartStatus(int i) const { return parts[i]; }
  void showAllParts() {
    for (bool& p : parts) p = true;
  }
  void setPartStatus(int i, bool shown) { parts[i] = shown; }
};

class CFuzzProp : public COrvexActor {
 public:
  SActorType* getActorType() override { return &gFuzzPropType; }
  void exchangeProperties() override {
    COrvexActor::exchangeProperties();
    exchangeVector(&velocity, "velocity");
    exchangeQuaternion(&spin, "spin");
    exchangeFloat(&speed, "speed");
    exchangeBool(&locked, "locked");
    exchangeLocalizedString(title, "title");
    exchangeActorPointer(&target, "target");
    if (gFuzzPropLoadVersion >= 2) exchangeRuleList(&rules, "rules");
    if (gFuzzPropLoadVersion >= 3) {
      exchangeModelName(&parts, "model");
      exchangePartStatus(&parts, "parts");
    }
  }

  CVector velocity{1, 2, 3};
  CQuaternion spin{1, 0, 0, 0};
  float speed = 2.5f;
  uint8_t locked = 1;
  char title[64] = "Crane";
  SActorPointer target;
  CRuleList rules;
  SFuzzParts parts;
};

inline void registerFuzzProp() {
  static bool done = false;
  if (!done)
    registerActorType(&gFuzzPropType, "CFuzzProp", createActorOf<CFuzzProp>, &gFuzzPropLoadVersion, 3, &gOrvexActorType,
                      sizeof(CFuzzProp));
  done = true;
}

// The block an actor's save writes.
inline std::string saveActorBlock(COrvexActor* actor) {
  COutStreamMemory out;
  actor->save(&out);
  return std::string(reinterpret_cast<const char*>(out.data()), size_t(out.highWaterMark()));
}

// A prop with a rule, a target and hidden parts, named as given.
inline void fillFuzzProp(CFuzzProp* prop, const char* name, COrvexActor* target) {
  snprintf(prop->name, sizeof prop->name, "%s", name);
  prop->target.actor = target;
  prop->rules.ruleCount = 1;
  strcpy(prop->rules.conditions[0], "switchOn");
  strcpy(prop->rules.actions[0], "lightsOn; none");
  prop->parts.parts[1] = true;
}

// Two props: a crane aiming at the hook it carries.
struct SFuzzCrane {
  CFuzzProp hook, crane;
  SFuzzCrane() {
    registerFuzzProp();
    fillFuzzProp(&hook, "Hook", nullptr);
    fillFuzzProp(&crane, "Crane", &hook);
    COrvexActor::attachActor(&crane, &hook);
  }
};

}  // namespace fuzz
