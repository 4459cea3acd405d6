// The property blocks of the mine, the ammunition pickup, the powerup and the canister: each
// older layout read, then saved again in the latest, which reads back to the same text.
#include <gtest/gtest.h>

#include <memory>
#include <cstring>
#include <string>

#include "actorfixture.h"
#include "core/characters/character.h"
#include "core/weapons/ammo.h"
#include "core/weapons/mine.h"
#include "core/weapons/powerup.h"
#include "core/weapons/weapcontainer.h"
#include "propmodels.h"

namespace pickupblocks {

using actortest::propBlock;

// The actor is new for each call, so nothing carries over between loads, and the caller owns it.
// propBlock is given no actor name, so every actor compared with its text goes by the same "p". T
// appears only in the return type, so callers must spell it out.
template <class T>
std::unique_ptr<T> loadAt(const std::string& text, int32_t* version, int32_t at, int32_t latest) {
  std::unique_ptr<T> actor(new T);
  snprintf(actor->name, sizeof actor->name, "p");
  actortest::loadBlockAt(actor.get(), version, latest, text, at);
  return actor;
}

// Loads the latest text and checks that saving gives the same text again.
template <class T>
void expectRoundTrip(const std::string& latest, int32_t* version, int32_t latestVersion) {
  std::unique_ptr<T> again = loadAt<T>(latest, version, latestVersion, latestVersion);
  // The whole text is compared, so tabs, number format and the trailing property names must match
  // as well as the values.
  EXPECT_EQ(actortest::saveBlock(again.get()), latest);
}

// Version 1 holds the model name alone and version 2 adds damageStrength. A version 1 block
// therefore comes back one line longer, with the strength written as 10.
TEST(PickupBlocks, MineVersionOneTakesTheDefaultStrength) {
  const std::string v1 = propBlock("CMine", "\t\"boom.smf\"    // modelName\n");
  std::unique_ptr<CMine> mine = loadAt<CMine>(v1, gMineType.loadVersion, 1, kMineLatestVersion);
  EXPECT_STREQ(mine->model.modelName, "boom.smf");
  EXPECT_EQ(mine->damageStrength, 10.0f);
  const std::string latest = propBlock("CMine", "\t\"boom.smf\"    // modelName\n\t10    // damageStrength\n");
  EXPECT_EQ(actortest::saveBlock(mine.get()), latest);

  // This block is already in the latest layout, so it must save unchanged. 42.5 differs from the
  // default of 10, which shows that the strength was read from the text.
  const std::string v2 = propBlock("CMine", "\t\"mine.SMF\"    // modelName\n\t42.5    // damageStrength\n");
  std::unique_ptr<CMine> strong = loadAt<CMine>(v2, gMineType.loadVersion, 2, kMineLatestVersion);
  EXPECT_EQ(strong->damageStrength, 42.5f);
  EXPECT_EQ(actortest::saveBlock(strong.get()), v2);
}

TEST(PickupBlocks, AmmoKeepsItsThreeValues) {
  CAmmo fresh;
  snprintf(fresh.name, sizeof fresh.name, "p");
  // Nothing has been loaded into this actor, so the saved text shows the values a new CAmmo starts
  // with.
  EXPECT_EQ(actortest::saveBlock(&fresh), propBlock("CAmmo", "\t\"question.smf\"    // modelName\n"
                                                             "\t\"CGun\"    // weaponClassName\n"
                                                             "\t20    // ammoCount\n\t0    // ammoType\n"));
  // The model, count and type differ from the defaults above, but CGun does not. The 63-character
  // name further down is what shows that the class name is read.
  const std::string text = propBlock("CAmmo", "\t\"shells.smf\"    // modelName\n"
                                              "\t\"CGun\"    // weaponClassName\n"
                                              "\t12    // ammoCount\n\t11    // ammoType\n");
  std::unique_ptr<CAmmo> ammo = loadAt<CAmmo>(text, gAmmoType.loadVersion, 1, kAmmoLatestVersion);
  EXPECT_EQ(ammo->ammoCount, 12);
  EXPECT_EQ(ammo->ammoType, 11);
  EXPECT_EQ(actortest::saveBlock(ammo.get()), text);

  // A class name of 64 characters or more is refused, never copied past its field.
  const std::string longName(64, 'C');
  const std::string tooLong = propBlock("CAmmo", "\t\"shells.smf\"    // modelName\n\t\"" + longName +
                                                     "\"    // weaponClassName\n\t12    // ammoCount\n\t11    // ammoType\n");
  // The death test runs the load in a child process, so the refusal ends only that child and the
  // checks below still run. The second argument is a pattern looked for in the child's error
  // output.
  EXPECT_DEATH(loadAt<CAmmo>(tooLong, gAmmoType.loadVersion, 1, kAmmoLatestVersion),
               "Property description: weaponClassName");
  // Dropping one of the 64 characters leaves 63, the longest name accepted; with its terminating
  // zero it takes 64 bytes.
  const std::string fits = propBlock("CAmmo", "\t\"shells.smf\"    // modelName\n\t\"" + longName.substr(1) +
                                                  "\"    // weaponClassName\n\t12    // ammoCount\n\t11    // ammoType\n");
  EXPECT_EQ(strlen(loadAt<CAmmo>(fits, gAmmoType.loadVersion, 1, kAmmoLatestVersion)->weaponClassName), 63u);
}

// Version 1 holds the type, version 2 adds the event and version 3 the model name. Whatever a
// layout lacks is saved as an empty event or as POWERUP.SMF.
TEST(PickupBlocks, PowerupLayoutsAddTheEventThenTheModel) {
  const std::string latest = propBlock("CPowerup", "\t3    // pickupType\n\t\"\"    // pickupEvent\n"
                                                   "\t\"POWERUP.SMF\"    // modelName\n");
  std::unique_ptr<CPowerup> v1 = loadAt<CPowerup>(propBlock("CPowerup", "\t3    // pickupType\n"),
                                                  gPowerupType.loadVersion, 1, kPowerupLatestVersion);
  EXPECT_EQ(v1->kind, kPowerupHealth);
  EXPECT_EQ(actortest::saveBlock(v1.get()), latest);

  // The event is not empty here, so the save shows that it is carried over while only the model is
  // filled in.
  std::unique_ptr<CPowerup> v2 =
      loadAt<CPowerup>(propBlock("CPowerup", "\t12    // pickupType\n\t\"doorOpen\"    // pickupEvent\n"),
                       gPowerupType.loadVersion, 2, kPowerupLatestVersion);
  EXPECT_STREQ(v2->pickupEvent, "doorOpen");
  EXPECT_EQ(actortest::saveBlock(v2.get()),
            propBlock("CPowerup", "\t12    // pickupType\n\t\"doorOpen\"    // pickupEvent\n"
                                  "\t\"POWERUP.SMF\"    // modelName\n"));

  std::unique_ptr<CPowerup> v3 = loadAt<CPowerup>(latest, gPowerupType.loadVersion, 3, kPowerupLatestVersion);
  EXPECT_EQ(actortest::saveBlock(v3.get()), latest);
}

TEST(PickupBlocks, CanisterVersionOneHoldsAShotgun) {
  std::unique_ptr<CWeapContainer> v1 = loadAt<CWeapContainer>(
      propBlock("CWeapContainer", ""), gWeapContainerType.loadVersion, 1, kWeapContainerLatestVersion);
  // The kind is checked by its constant here and as the number 25 in the saved text below, so
  // renumbering the constants would fail the test instead of silently changing what saved blocks
  // mean.
  EXPECT_EQ(v1->powerupKind, kPowerupWeaponShotgun);
  const std::string latest = propBlock("CWeapContainer", "\t25    // PowerupType\n");
  EXPECT_EQ(actortest::saveBlock(v1.get()), latest);
  // 9 is not the kind a version 1 canister gets, so this passes only if the property is read.
  std::unique_ptr<CWeapContainer> v2 =
      loadAt<CWeapContainer>(propBlock("CWeapContainer", "\t9    // PowerupType\n"), gWeapContainerType.loadVersion, 2,
                             kWeapContainerLatestVersion);
  EXPECT_EQ(v2->powerupKind, kPowerupSpeed);
  expectRoundTrip<CWeapContainer>(latest, gWeapContainerType.loadVersion, kWeapContainerLatestVersion);
}

TEST(AmmoPickup, AnyCharacterWhateverItsStateAndNothingElse) {
  CAmmo ammo;
  // Both actors are of the same C++ class and differ only in the type handed to the first, so that
  // type alone must decide the answer: 2 for a character, 0 for the other.
  actortest::CTestActor character{&gCharacterType}, prop;
  EXPECT_EQ(ammo.getPickupType(&character), 2);
  ammo.ammoCount = 0;
  snprintf(ammo.weaponClassName, sizeof ammo.weaponClassName, "%s", "CNoSuchGun");
  EXPECT_EQ(ammo.getPickupType(&character), 2) << "what it holds does not matter";
  EXPECT_EQ(ammo.getPickupType(&prop), 0);
  EXPECT_EQ(ammo.getPickupType(nullptr), 0);
}

}  // namespace pickupblocks
