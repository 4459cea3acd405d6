/*
 * Registers the test prop's class record and runs actor blocks through memory streams, so that
 * tests can compare and supply them as plain strings.
 */
#include "actorfixture.h"

#include <cstdlib>

#include "core/state/propexchange.h"

namespace actortest {

SActorType gTestPropType;
int32_t gTestPropLoadVersion = 2;

namespace {

const SActorTypeRegistration kRegistrations[] = {
    {&gTestPropType, "CTestProp", createActorOf<CTestActor>, &gTestPropLoadVersion, 2, &gOrvexActorType,
     sizeof(CTestActor)},
};

}  // namespace

std::string saveBlock(COrvexActor* actor) {
  COutStreamMemory out;
  actor->save(&out);
  // The length is passed explicitly, so the string does not depend on a terminator in the stream.
  return std::string(reinterpret_cast<const char*>(out.data()), size_t(out.highWaterMark()));
}

void loadBlock(COrvexActor* actor, const std::string& text, int baseVersion, int propVersion) {
  CTextStream in(text);
  // Both versions are globals and keep these values after the call.
  gOrvexActorType.loadVersionValue = baseVersion;
  gTestPropLoadVersion = propVersion;
  actor->load(&in);
}

}  // namespace actortest
