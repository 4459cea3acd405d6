// Test actor classes under the registry's names, and helpers that run actor blocks through text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "core/actors/spawn.h"
#include "core/actors/trigger.h"
#include "core/characters/character.h"
#include "core/creatures/beast.h"
#include "engine/base/kvstream.h"

// The hero's record, the game's own (core/characters/mainchar.h).
extern SActorType gMainCharacterType;

namespace actortest {

// The record of the test prop class, registered once per test program; test characters take the
// beast's record, the game's own.
extern SActorType gTestPropType;
using ::gBeastType;
// The hero's record is the game's own.
using ::gMainCharacterType;
// The trigger and spawn classes are the game's own.
using ::gSpawnType;
using ::gTeleporterType;
using ::gTriggerType;
extern int32_t gTestPropLoadVersion;

// A concrete class of its own record, with a hook for extra properties and records of the calls
// tests look at.
class CTestActor : public COrvexActor {
 public:
  explicit CTestActor(SActorType* type = &gTestPropType) : type_(type) {}
  SActorType* getActorType() override { return type_; }
  void exchangeProperties() override {
    COrvexActor::exchangeProperties();
    if (extra) extra();
  }
  void process(float timeStep) override {
    COrvexActor::process(timeStep);
    if (onProcess) onProcess(this);
  }
  void onWake() override { wakes++; }
  void onSleep(int reason) override { sleeps.push_back(reason); }
  void setLocation(const CVector* p, const CEulerAngles* o) override {
    locationCalls.push_back({p != nullptr, o != nullptr});
    COrvexActor::setLocation(p, o);
  }
  void onOwnerMessage(SOwnerMessage* message) override {
    ownerMessages.push_back(message->kind);
    COrvexActor::onOwnerMessage(message);
  }
  bool setup(char* errorText, CStrList* messages) override {
    if (!COrvexActor::setup(errorText, messages)) return false;
    if (failSetup) snprintf(errorText, 256, "%s", "no model");
    return !failSetup;
  }

  std::function<void()> extra;
  std::function<void(CTestActor*)> onProcess;
  int wakes = 0;
  std::vector<int> sleeps;
  std::vector<std::pair<bool, bool>> locationCalls;
  std::vector<int> ownerMessages;
  bool failSetup = false;

 private:
  SActorType* type_;
};

// The base lines of an actor block at the origin, unturned, enabled, in no group.
inline const char* const kBaseLines =
    "\t0,0,0,0    // location\n"
    "\t0,0,0    // orient\n"
    "\t1    // enabled\n"
    "\t\"\"    // group\n"
    "\t0    // selfIlluminated\n"
    "\t0    // attachCount\n";

// The block an actor's save writes.
std::string saveBlock(COrvexActor* actor);
// Loads the actor from text with the given base and test-class load versions.
void loadBlock(COrvexActor* actor, const std::string& text, int baseVersion = kOrvexActorLatestVersion,
               int propVersion = 2);

// A whole block of a prop named "p": the base lines, then the class's own lines.
inline std::string propBlock(const char* className, const std::string& body) {
  return std::string("{ ") + className + " \"p\"\n" + kBaseLines + body + "} " + className + " \"p\"\n";
}

// Loads the actor from text as the given version of its class; the class is left at its latest.
template <class Actor>
void loadBlockAt(Actor* actor, int32_t* loadVersion, int32_t latest, const std::string& text, int version) {
  *loadVersion = version;
  loadBlock(actor, text);
  *loadVersion = latest;
}

// An input stream over a copy of the text.
class CTextStream : public CInStreamMemory {
 public:
  explicit CTextStream(const std::string& text) : text_(text) { open(text_.data(), int(text_.size())); }

 private:
  std::string text_;
};

}  // namespace actortest
