// The option screens as built: the keyboard list in its order with "(none)" for an unbound key,
// the pad list without its axis rows in the traditional scheme, the button capture that keeps
// the pad off the arrow keys, and (in a process of its own, as it replaces the sound devices)
// the device list of six at most and the sound options while muted.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/game/game.h"
#include "core/menus/menu.h"
#include "core/menus/menubuild.h"
#include "core/menus/menustate.h"
#include "engine/sound/sndmain.h"
#include "engine/sound/sounddevice.h"
#include "wincore/keyboard.h"

namespace menuscreensoptionstest {

std::vector<EMenuAction> actions() {
  std::vector<EMenuAction> out;
  for (int i = 0; i < gMenuState.menuItemCount; i++) out.push_back(gMenuState.menuItems[i].action);
  return out;
}

// The codes of a block (captures, devices) at the indexes given.
std::vector<EMenuAction> block(EMenuAction first, std::initializer_list<int32_t> indexes) {
  std::vector<EMenuAction> out;
  for (int32_t index : indexes) out.push_back(menuActionAt(first, index));
  return out;
}

std::vector<EMenuAction> operator+(std::vector<EMenuAction> a, const std::vector<EMenuAction>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(MenuOptionScreens, KeyboardListInOrderWithUnboundKeys) {
  int32_t keys[kNumControls];
  memcpy(keys, gGame.keyButton, sizeof keys);
  gGame.keyButton[6] = 0;
  openMenu(EMenuId::kKeyboardControls);
  // Action 23 has no name ("bogus") and no row.
  EXPECT_EQ(actions(), block(EMenuAction::kFirstKeyCapture, {20, 21, 24, 25, 26, 27, 0, 1, 2, 3, 4, 5, 6, 8, 9}));
  EXPECT_STREQ(gMenuState.menuItems[12].valueText, "(none)");
  EXPECT_STREQ(gMenuState.menuItems[0].label, "Move Right");
  memcpy(gGame.keyButton, keys, sizeof keys);
}

TEST(MenuOptionScreens, PadListAndCapturePrompts) {
  const int32_t scheme = gGame.controlScheme;
  gGame.controlScheme = 0;
  openMenu(EMenuId::kPadControls);
  EXPECT_EQ(actions(), block(EMenuAction::kFirstButtonCapture, {0, 1, 2, 3, 4, 5, 6, 8, 9}));
  gGame.controlScheme = 2;
  buildMenu(0);
  EXPECT_EQ(actions(), block(EMenuAction::kFirstAxisCapture, {0, 2, 3}) +
                           block(EMenuAction::kFirstButtonCapture, {0, 1, 2, 3, 4, 5, 6, 8, 9}));
  gGame.controlScheme = scheme;

  snprintf(gMenuState.menuMessage, sizeof gMenuState.menuMessage, "%s", "Push gamepad button for Activate");
  openMenu(EMenuId::kButtonCapture);
  EXPECT_STREQ(gMenuState.menuItems[0].label, "Push gamepad button for Activate");
  EXPECT_EQ(getPadArrowKeys(), 0);
  openMenu(EMenuId::kKeyCapture);
  EXPECT_EQ(getPadArrowKeys(), 1);
}

// Eight devices of a family of this test's own.
bool enumerateEight(int index, SoundDeviceInfo* out) {
  if (index >= 8) return false;
  *out = {};
  snprintf(out->name, sizeof out->name, "Device %d", index);
  out->index = index;
  return true;
}
SoundDevice* createNone(int) { return nullptr; }

TEST(MenuSoundDevices, SixListedAtMostAndMutedShowsMuteAlone) {
  static const SSoundDeviceFamily kEight = {0, enumerateEight, createNone};
  resetSoundDeviceFamilies();
  registerSoundDeviceFamily(&kEight);
  ASSERT_EQ(getNumSoundDevices(), 8);
  selectSoundDevice(4);
  openMenu(EMenuId::kSoundDevices);
  EXPECT_EQ(actions(), block(EMenuAction::kFirstSoundDevice, {0, 1, 2, 3, 4, 5}));
  EXPECT_STREQ(gMenuState.menuItems[5].label, "Device 5");
  EXPECT_EQ(gMenuState.menuSelection, 4);

  const bool muted = isSoundMuted();
  muteSound(true);
  // Built in place: opening the screen loads its logo, which no test tree holds.
  gMenuState.menuId = EMenuId::kSoundOptions;
  buildMenu(1);
  ASSERT_EQ(gMenuState.menuItemCount, 1);
  EXPECT_EQ(gMenuState.menuItems[0].action, EMenuAction::kMute);
  EXPECT_EQ(gMenuState.menuItems[0].value, 1);
  muteSound(muted);
}

}  // namespace menuscreensoptionstest
