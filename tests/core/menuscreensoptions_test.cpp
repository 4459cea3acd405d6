// The option screens as built: the keyboard list in its order with "(none)" for an unbound key,
// the pad list without its axis rows in the traditional scheme, the button capture that keeps
// the pad off the arrow keys, and (in a process of its own, as it replaces the sound devices)
// the device list of six at most and the sound options while muted.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/menus/menu.h"
#include "core/menus/menubuild.h"
#include "core/menus/menustate.h"
#include "core/state/game.h"
#include "engine/sound/sndmain.h"
#include "engine/sound/sounddevice.h"
#include "wincore/keyboard.h"

namespace menuscreensoptionstest {

std::vector<int32_t> actions() {
  std::vector<int32_t> out;
  for (int i = 0; i < gMenuState.menuItemCount; i++) out.push_back(gMenuState.menuItems[i].action);
  return out;
}

TEST(MenuOptionScreens, KeyboardListInOrderWithUnboundKeys) {
  int32_t keys[kNumControls];
  memcpy(keys, gGame.keyButton, sizeof keys);
  gGame.keyButton[6] = 0;
  openMenu(kMenuKeyboardControls);
  // Action 23 has no name ("bogus") and no row.
  EXPECT_EQ(actions(), (std::vector<int32_t>{75, 76, 79, 80, 81, 82, 55, 56, 57, 58, 59, 60, 61, 63, 64}));
  EXPECT_STREQ(gMenuState.menuItems[12].valueText, "(none)");
  EXPECT_STREQ(gMenuState.menuItems[0].label, "Move Right");
  memcpy(gGame.keyButton, keys, sizeof keys);
}

TEST(MenuOptionScreens, PadListAndCapturePrompts) {
  const int32_t scheme = gGame.controlScheme;
  gGame.controlScheme = 0;
  openMenu(35);
  EXPECT_EQ(actions(), (std::vector<int32_t>{84, 85, 86, 87, 88, 89, 90, 92, 93}));
  gGame.controlScheme = 2;
  buildMenu(0);
  EXPECT_EQ(actions(), (std::vector<int32_t>{113, 115, 116, 84, 85, 86, 87, 88, 89, 90, 92, 93}));
  gGame.controlScheme = scheme;

  snprintf(gMenuState.menuMessage, sizeof gMenuState.menuMessage, "%s", "Push gamepad button for Activate");
  openMenu(kMenuButtonCapture);
  EXPECT_STREQ(gMenuState.menuItems[0].label, "Push gamepad button for Activate");
  EXPECT_EQ(getPadArrowKeys(), 0);
  openMenu(kMenuKeyCapture);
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
  openMenu(32);
  EXPECT_EQ(actions(), (std::vector<int32_t>{137, 138, 139, 140, 141, 142}));
  EXPECT_STREQ(gMenuState.menuItems[5].label, "Device 5");
  EXPECT_EQ(gMenuState.menuSelection, 4);

  const bool muted = isSoundMuted();
  muteSound(true);
  // Built in place: opening the screen loads its logo, which no test tree holds.
  gMenuState.menuId = kMenuSoundOptions;
  buildMenu(1);
  ASSERT_EQ(gMenuState.menuItemCount, 1);
  EXPECT_EQ(gMenuState.menuItems[0].action, 127);
  EXPECT_EQ(gMenuState.menuItems[0].value, 1);
  muteSound(muted);
}

}  // namespace menuscreensoptionstest
