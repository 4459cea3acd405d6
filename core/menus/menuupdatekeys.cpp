// The keys of one frame as one menu command: up and down move the selection (sounded at once),
// Home and End jump, left and right change the selected item's value, Enter confirms it (or
// goes back, or steps its value, by its kind), Esc goes back and the middle button starts.
#include "core/characters/mainchar.h"
#include "core/menus/menu.h"
#include "core/menus/menusound.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/state/actortype.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "wincore/keyboard.h"
#include "wincore/winstick.h"

namespace menukeys {

constexpr int kKeyUp = 72;
constexpr int kKeyDown = 80;
constexpr int kKeyLeft = 75;
constexpr int kKeyRight = 77;
constexpr int kKeyHome = 71;
constexpr int kKeyEnd = 79;
constexpr int kActionMap = 8;
constexpr int32_t kCheatWords = 3;
constexpr float kNoHeroAimSpeed = 0.5f;

struct SMenuKeys {
  bool up, down, left, right, home, end;
};

bool pressed(int code) { return gKeyboard->wasKeyPressed(code) != 0; }

float heroAimSpeed() {
  COrvexActor* first = gHeroes.count >= 1 ? gHeroes.heroes[0] : nullptr;
  auto* hero = static_cast<CMainCharacter*>(castActor(first, gMainCharacterType.hash));
  return hero ? hero->getAimSpeed() : kNoHeroAimSpeed;
}

// A held key counts every frame it stays down. Its press is left unread: reading it would take
// the key out of the table until the system repeats it.
bool held(int code) { return gKeyboard->isKeyDown(code) != 0; }

SMenuKeys readKeys(EMenuId menu) {
  SMenuKeys k{};
  k.up = pressed(kKeyUp);
  k.down = pressed(kKeyDown);
  // The aim speed slider runs while its key is held, until it reaches its end.
  const float aim = menu == EMenuId::kOptions ? heroAimSpeed() : 0.0f;
  const bool whileHeld = menu == EMenuId::kOptions && aim > 0.0f && aim < 1.0f;
  k.left = whileHeld ? held(kKeyLeft) : pressed(kKeyLeft);
  k.right = whileHeld ? held(kKeyRight) : pressed(kKeyRight);
  k.home = pressed(kKeyHome);
  k.end = pressed(kKeyEnd);
  return k;
}

void moveSelection(EMenuId menu, SMenuKeys& k) {
  SMenuState& m = gMenuState;
  if (menu != EMenuId::kTitle) {
    if (k.up || k.down) m.menuPulse = 1.0f;
    if (k.up) {
      playMenuSound(kMenuCmdCheatUp);
      m.menuSelection--;
    }
    if (k.down) {
      playMenuSound(kMenuCmdCheatDown);
      m.menuSelection++;
    }
    if (k.home) m.menuSelection = 0;
    if (k.end) m.menuSelection = m.menuItemCount - 1;
  }
  if (menu == EMenuId::kPause) k.left = k.right = false;
  // No wrap-around: the ends hold.
  if (m.menuSelection > m.menuItemCount - 1) m.menuSelection = m.menuItemCount - 1;
  if (m.menuSelection < 0) m.menuSelection = 0;
}

int32_t itemCommand(const SMenuKeys& k) {
  SMenuState& m = gMenuState;
  int32_t command = kMenuCmdNone;
  const bool enter = pressed(kKeyEnter);
  if (m.menuItemCount <= 0) return command;
  const SMenuItem& item = m.menuItems[m.menuSelection];
  if (item.kind == kMenuItemChoice || item.kind == kMenuItemToggle || item.kind == kMenuItemValue) {
    if (k.left) command = kMenuCmdPrevious, m.menuPulse = 0.0f;
    if (k.right) command = kMenuCmdNext, m.menuPulse = 0.0f;
  }
  if (enter) {
    if (item.action == EMenuAction::kBack) {
      command = kMenuCmdBack;
    } else {
      switch (item.kind) {
        case kMenuItemAction:
          command = kMenuCmdConfirm;
          break;
        case kMenuItemChoice:
          command = kMenuCmdNext;
          break;
        case kMenuItemToggle:
          command = item.value ? kMenuCmdPrevious : kMenuCmdNext;
          break;
        default:
          break;  // a value item changes by left and right only
      }
    }
  }
  return command;
}

// The map screen closes on the pad button the player bound to the map.
bool mapButtonPressed() {
  const int32_t slot = gGameState.activeController[0];
  const int32_t button = gGameState.gamepadButton[kActionMap];
  if (slot < 0 || slot >= kNumControllerSlots || button < 0 || button >= kNumControllerButtons) return false;
  int32_t& latch = gControllerSlots[slot].buttonLatch[button];
  const bool was = latch != 0;
  latch = 0;
  return was;
}

// The cheat screen reads the same keys as its own commands.
int32_t cheatCommand(int32_t command, const SMenuKeys& k) {
  if (command == kMenuCmdConfirm)
    return gMenuState.update.cheatWordCount < kCheatWords ? kMenuCmdCheatConfirm : command;
  if (command == kMenuCmdBack) return command;
  if (command == kMenuCmdStart) return kMenuCmdConfirm;
  if (k.left) command = kMenuCmdCheatErase;
  if (k.up) command = kMenuCmdCheatUp;
  if (k.down) command = kMenuCmdCheatDown;
  if (k.right) command = kMenuCmdCheatConfirm;
  return command;
}

}  // namespace menukeys

int32_t readMenuCommand() {
  using namespace menukeys;
  const EMenuId menu = gMenuState.menuId;
  SMenuKeys keys = readKeys(menu);
  moveSelection(menu, keys);
  int32_t command = itemCommand(keys);
  if (menu == EMenuId::kLevelMap && mapButtonPressed()) command = kMenuCmdBack;
  if (pressed(kKeyEsc)) command = kMenuCmdBack;
  if (pressed(kKeyMouseMiddle)) command = kMenuCmdStart;
  if (menu == EMenuId::kCheats) command = cheatCommand(command, keys);
  playMenuSound(command);
  return command;
}
