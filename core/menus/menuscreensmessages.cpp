// The screens of the message boxes and notices, the confirmations of the quick save and quick
// load and of leaving the main menu, the cheats list, the cheat code entry and its result and the
// help topics.
#include <cstdio>
#include <initializer_list>

#include "core/menus/cheatscreen.h"
#include "core/menus/menubuild.h"
#include "core/menus/menuitems.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "engine/base/newmsg.h"
#include "wincore/keyboard.h"

namespace menuscreensmessages {

// One cheat of the list: its bit and item.
enum ECheatKind : int32_t { kCheatAction, kCheatToggle, kCheatTime };
// One row of the cheats list. bit is the cheat's place in unlockedCheats. text0, text1 and flag
// are read for kCheatToggle alone, where flag must point to a value; the other kinds leave them
// null.
struct SCheatRow {
  int32_t bit;
  const char* label;
  EMenuAction action;
  ECheatKind kind;
  const char* text0;
  const char* text1;
  const int32_t* flag;
};

// A confirmation or notice: a popup with a translated title and body.
struct SChoice {
  const char* label;
  EMenuAction action;
  // False copies the label as it stands. The title and body are not affected by it.
  bool translate;
};
// The choices become items in the order given, so the first is the top row. Labels are copied into
// the items, so the list may be a temporary.
void popup(const char* title, const char* body, std::initializer_list<SChoice> choices) {
  gMenuState.menuPopup = 1;
  setMenuTitle(title);
  setMenuBody(body);
  for (const SChoice& c : choices) addActionItem(c.action, c.translate ? translateMessage(c.label) : c.label, nullptr);
}

// Adds nothing while the cheat's bit is clear: "Enemies" has bit 2 and needs the mask 4 in
// unlockedCheats. The length of the list therefore varies, and a row has to be known by its
// action, not by its position.
void addCheat(const SCheatRow& row) {
  if (!(gGameState.unlockedCheats & (1u << row.bit))) return;
  const char* label = translateMessage(row.label);
  switch (row.kind) {
    case kCheatAction:
      addActionItem(row.action, label, nullptr);
      break;
    case kCheatToggle:
      // Any nonzero flag counts as 1, because a toggle has just two texts.
      addToggleItem(row.action, label, translateMessage(row.text0), translateMessage(row.text1), *row.flag ? 1 : 0);
      break;
    case kCheatTime: {
      char value[32];
      // A factor of 0.5 reads "0.50 x Time". The item takes a copy, so the buffer may end with
      // this case.
      snprintf(value, sizeof value, "%.2f x Time", double(gGameState.timeFactor));
      addChoiceItem(row.action, label, value);
      break;
    }
  }
}

// Builds the list from four groups in a fixed order, and addCheat then drops each row whose cheat
// is not unlocked. The tables hold the addresses of the flags, not their values, so every build
// shows the state of that moment. A new cheat needs a bit of its own and a place in the group
// whose condition it depends on.
void buildCheatList() {
  setMenuTitle("Cheats");
  const SCheatRow always[] = {
      {0, "God mode", EMenuAction::kGodMode, kCheatToggle, "No", "Yes", &gGameState.godMode},
      {2, "Enemies", EMenuAction::kFreezeEnemies, kCheatToggle, "Thawed", "Frozen", &gGameState.enemiesFrozen},
      {1, "Time factor", EMenuAction::kTimeFactor, kCheatTime, nullptr, nullptr, nullptr},
  };
  const SCheatRow withHero[] = {
      {3, "Restore health", EMenuAction::kRestoreHealth, kCheatAction, nullptr, nullptr, nullptr},
      {7, "Weapon level up", EMenuAction::kUpgradeWeapons, kCheatAction, nullptr, nullptr, nullptr},
      {5, "All weapons", EMenuAction::kAllWeapons, kCheatAction, nullptr, nullptr, nullptr},
  };
  const SCheatRow inGame[] = {
      {8, "Unlock Doors", EMenuAction::kUnlockDoors, kCheatAction, nullptr, nullptr, nullptr},
      {9, "Clear map", EMenuAction::kClearMap, kCheatAction, nullptr, nullptr, nullptr},
  };
  const SCheatRow last[] = {
      {4, "Open all levels", EMenuAction::kOpenAllLevels, kCheatAction, nullptr, nullptr, nullptr},
      {6, "Unlimited ammo", EMenuAction::kUnlimitedAmmo, kCheatToggle, "Off", "On", &gGameState.unlimitedAmmo},
      {10, "Head", EMenuAction::kBigHead, kCheatToggle, "Normal", "Big", &gGameState.bigHead},
      {11, "Feet", EMenuAction::kBigFeet, kCheatToggle, "Normal", "Big", &gGameState.bigFeet},
  };
  for (const SCheatRow& row : always) addCheat(row);
  // The conditions are nested: health and weapons need the first hero to exist, while doors and
  // the map need that hero and a menu opened in a running level as well.
  if (gHeroes.heroes[0]) {
    for (const SCheatRow& row : withHero) addCheat(row);
    if (gMenuState.menuInGame)
      for (const SCheatRow& row : inGame) addCheat(row);
  }
  for (const SCheatRow& row : last) addCheat(row);
  // This row depends on no bit, so the list is never empty and a code can be entered before any
  // cheat is unlocked.
  addActionItem(EMenuAction::kEnterCheatCode, translateMessage("Enter cheat code"), nullptr);
  // The developer's way to the variable menu, while the developer keys are on.
  if (gGameState.debugKeys) addActionItem(EMenuAction::kDeveloper, "Developer", nullptr);
}

void buildCheatEntry(uint8_t fresh) {
  setMenuTitle("Enter Cheat Code");
  // The entry starts over only when fresh is set. A rebuild with fresh 0 leaves the words and
  // their count alone, so a code that is half entered is not lost.
  if (fresh) {
    resetInput();
    gMenuState.update.cheatWordCount = 0;
    gCheat.words[0] = 1;
    gCheat.words[1] = 0;
  }
  addActionItem(EMenuAction::kCheatEntry, "", nullptr);
}

// The title is the text in menuMessage, which must be filled in before this screen is built. Only
// a valid of exactly 1 gives the single "OK" row; any other value offers another try or the way
// out.
void buildCheatResult() {
  setMenuTitle(gMenuState.menuMessage, false);
  if (gCheat.valid == 1) {
    addActionItem(EMenuAction::kLeaveCheats, translateMessage("OK"), nullptr);
    return;
  }
  addActionItem(EMenuAction::kTryAgain, translateMessage("Try again"), nullptr);
  addActionItem(EMenuAction::kLeaveCheats, translateMessage("Exit Cheat Menu"), nullptr);
}

// The help pages' topics; each action opens its page.
constexpr EMenuAction helpPage(int32_t index) { return menuActionAt(EMenuAction::kFirstHelpPicture, index); }

void buildHelpTopics() {
  struct STopic {
    const char* label;
    EMenuAction action;
  };
  // The rows stand in the order they are shown, not in page order: "Weapons" is the third row but
  // has page index 0. Label and action are paired here, so a row can be moved without changing the
  // page it opens.
  constexpr STopic kTopics[] = {{"Moving", EMenuAction::kHelpPicture},
                                {"Fighting", helpPage(2)},
                                {"Weapons", helpPage(0)},
                                {"Drones", helpPage(4)},
                                {"Health", helpPage(5)},
                                {"Level map", helpPage(6)},
                                {"Saving", helpPage(7)},
                                {"Controls", helpPage(8)}};
  setMenuTitle("Help");
  for (const STopic& topic : kTopics) addActionItem(topic.action, translateMessage(topic.label), nullptr);
}

}  // namespace menuscreensmessages

// Returns false, with nothing changed, for an id outside this group. fresh matters to the cheat
// code entry alone; the other screens are built the same way every time.
bool buildMessageScreen(EMenuId id, uint8_t fresh) {
  using namespace menuscreensmessages;
  SMenuState& m = gMenuState;
  switch (id) {
    case EMenuId::kMessage:
      m.menuPopup = 1;
      setMenuTitle("WARNING");
      // The text is whatever menuMessage holds when the screen is built, so it has to be written
      // before the screen is opened. It is passed on as it stands.
      setMenuBody(m.menuMessage, false);
      addActionItem(EMenuAction::kBack, "OK", nullptr);
      return true;
    case EMenuId::kMessageLine:
      m.menuPopup = 1;
      setMenuTitle("Message");
      addActionItem(EMenuAction::kBack, m.menuMessage, nullptr);  // cut to the label's 99 characters
      return true;
    case EMenuId::kQuickSaved:
      popup("QUICK SAVE COMPLETE", "Your progress has been saved for Quick Load.",
            {{"OK", EMenuAction::kResume, false}});
      return true;
    case EMenuId::kLoadDone:
      popup("LOAD COMPLETE", "Your previous Quick Save has been loaded.", {{"OK", EMenuAction::kResume, false}});
      return true;
    case EMenuId::kQuickSaveWarning:
      // The blank line in the body comes from the two line breaks, which are part of the text
      // handed over for translation; changing them changes the message that is looked up.
      popup("WARNING", "This action will overwrite your previous Quick Save.\n\nDo you wish to continue?",
            {{"Continue", EMenuAction::kQuickSave, false}, {"Cancel", EMenuAction::kBack, false}});
      return true;
    case EMenuId::kQuickLoadWarning:
      // "Continue" has the same action as the game over screen's "Continue" when a quick save is
      // held, so a change to kContinueCheckpoint affects both.
      popup("WARNING",
            "This action will return you to the previous Quick Save. All unsaved progress will be lost.\n\nDo you "
            "wish to continue?",
            {{"Continue", EMenuAction::kContinueCheckpoint, false}, {"Cancel", EMenuAction::kBack, false}});
      return true;
    case EMenuId::kQuitPrompt:
      // "No" comes first, so a selection of 0 rests on staying. The quit confirmation of a running
      // level lists "Yes" first and sets the selection to 1 for the same effect.
      popup("WARNING", "All unsaved information will be lost. Do you wish to continue?",
            {{"No", EMenuAction::kBack, true}, {"Yes", EMenuAction::kLeaveForTitle, true}});
      return true;
    case EMenuId::kCheatList: buildCheatList(); return true;
    case EMenuId::kCheats: buildCheatEntry(fresh); return true;
    case EMenuId::kCheatResult: buildCheatResult(); return true;
    case EMenuId::kHelpTopics: buildHelpTopics(); return true;
    default: return false;
  }
}
