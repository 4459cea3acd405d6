// A class registered without a version variable of its own: its record holds the load version,
// which the registry's resets and a mission's class table reach through loadVersion.
#include "core/state/actortype.h"

#include <gtest/gtest.h>

#include "core/state/orvexactor.h"

namespace {

SActorType& ownVersionType() {
  static SActorType type;
  static SActorType* record = registerActorType(&type, "CVersionHolder", nullptr, 3, &gOrvexActorType, 0);
  return *record;
}

TEST(ActorTypeRegistry, ARecordHoldsItsOwnLoadVersion) {
  SActorType& type = ownVersionType();
  ASSERT_EQ(type.loadVersion, &type.loadVersionValue);
  EXPECT_EQ(type.loadVersionValue, 3);
  EXPECT_EQ(findActorType("CVersionHolder"), &type);

  setActorTypeLoadVersionsToOne();
  EXPECT_EQ(type.loadVersionValue, 1);
  *type.loadVersion = 2;  // as a mission's class table sets it
  EXPECT_EQ(type.loadVersionValue, 2);
  resetActorTypeLoadVersions();
  EXPECT_EQ(type.loadVersionValue, 3);
}

TEST(ActorTypeRegistry, AClassWithoutAVersionKeepsNone) {
  static SActorType type;
  static SActorType* record = registerActorType(&type, "CVersionless", nullptr, nullptr, 1, &gOrvexActorType, 0);
  ASSERT_EQ(record, &type);
  EXPECT_EQ(type.loadVersion, nullptr);
  resetActorTypeLoadVersions();  // passes over it
  EXPECT_EQ(type.loadVersion, nullptr);
}

}  // namespace
