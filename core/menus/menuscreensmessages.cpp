// The screens of the message boxes and notices (38, 39, 57, 58), the confirmations (59, 60, 67),
// the cheats list (41), the cheat code entry and its result (66, 65) and the help topics (44).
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

enum : int32_t {
  kMessageBox = 38,
  kMessageLine = 39,
  kCheatList = 41,
  kHelpTopics = 44,
  kQuickSaveDone = 57,
  kLoadDone = 58,
  kQuickSaveWarning = 59,
  kQuickLoadWarning = 60,
  kCheatResult = 65,
  kCheatEntry = 66,
  kLeaveMainMenu = 67,
};

enum : int32_t {
  kActBack = 1,
  kActEnterCheatCode = 39,
  kActCheatEntry = 40,
  kActLeaveCheats = 41,
  kActTryAgain = 42,
  kActResume = 45,
  kActDeveloper = 200,
  kActQuickSave = 220,
  kActQuickLoad = 221,
  kActLeaveForTitle = 236,
};

// One cheat of the list: its bit and item.
enum ECheatKind : int32_t { kCheatAction, kCheatToggle, kCheatTime };
struct SCheatRow {
  int32_t bit;
  const char* label;
  int32_t action;
  ECheatKind kind;
  const char* text0;
  const char* text1;
  const int32_t* flag;
};

// A confirmation or notice: a popup with a translated title and body.
struct SChoice {
  const char* label;
  int32_t action;
  bool translate;
};
void popup(const char* title, const char* body, std::initializer_list<SChoice> choices) {
  gMenuState.menuPopup = 1;
  setMenuTitle(title);
  setMenuBody(body);
  for (const SChoice& c : choices) addActionItem(c.action, c.translate ? translateMessage(c.label) : c.label, nullptr);
}

void addCheat(const SCheatRow& row) {
  if (!(gGame.unlockedCheats & (1u << row.bit))) return;
  const char* label = translateMessage(row.label);
  switch (row.kind) {
    case kCheatAction:
      addActionItem(row.action, label, nullptr);
      break;
    case kCheatToggle:
      addToggleItem(row.action, label, translateMessage(row.text0), translateMessage(row.text1), *row.flag ? 1 : 0);
      break;
    case kCheatTime: {
      char value[32];
      snprintf(value, sizeof value, "%.2f x Time", double(gGame.timeFactor));
      addChoiceItem(row.action, label, value);
      break;
    }
  }
}

void buildCheatList() {
  setMenuTitle("Cheats");
  const SCheatRow always[] = {
      {0, "God mode", 187, kCheatToggle, "No", "Yes", &gGame.godMode},
      {2, "Enemies", 189, kCheatToggle, "Thawed", "Frozen", &gGame.enemiesFrozen},
      {1, "Time factor", 188, kCheatTime, nullptr, nullptr, nullptr},
  };
  const SCheatRow withHero[] = {
      {3, "Restore health", 190, kCheatAction, nullptr, nullptr, nullptr},
      {7, "Weapon level up", 194, kCheatAction, nullptr, nullptr, nullptr},
      {5, "All weapons", 195, kCheatAction, nullptr, nullptr, nullptr},
  };
  const SCheatRow inGame[] = {
      {8, "Unlock Doors", 196, kCheatAction, nullptr, nullptr, nullptr},
      {9, "Clear map", 197, kCheatAction, nullptr, nullptr, nullptr},
  };
  const SCheatRow last[] = {
      {4, "Open all levels", 198, kCheatAction, nullptr, nullptr, nullptr},
      {6, "Unlimited ammo", 193, kCheatToggle, "Off", "On", &gGame.unlimitedAmmo},
      {10, "Head", 191, kCheatToggle, "Normal", "Big", &gGame.bigHead},
      {11, "Feet", 192, kCheatToggle, "Normal", "Big", &gGame.bigFeet},
  };
  for (const SCheatRow& row : always) addCheat(row);
  if (gHeroes.heroes[0]) {
    for (const SCheatRow& row : withHero) addCheat(row);
    if (gMenuState.menuInGame)
      for (const SCheatRow& row : inGame) addCheat(row);
  }
  for (const SCheatRow& row : last) addCheat(row);
  addActionItem(kActEnterCheatCode, translateMessage("Enter cheat code"), nullptr);
  // The developer's way to the variable menu, while the developer keys are on.
  if (gGame.debugKeys) addActionItem(kActDeveloper, "Developer", nullptr);
}

void buildCheatEntry(uint8_t fresh) {
  setMenuTitle("Enter Cheat Code");
  if (fresh) {
    resetInput();
    gMenuUpdate.cheatWordCount = 0;
    gCheatWords[0] = 1;
    gCheatWords[1] = 0;
  }
  addActionItem(kActCheatEntry, "", nullptr);
}

void buildCheatResult() {
  setMenuTitle(gMenuState.menuMessage, false);
  if (gCheatValid == 1) {
    addActionItem(kActLeaveCheats, translateMessage("OK"), nullptr);
    return;
  }
  addActionItem(kActTryAgain, translateMessage("Try again"), nullptr);
  addActionItem(kActLeaveCheats, translateMessage("Exit Cheat Menu"), nullptr);
}

// The help pages' topics; each action opens its page.
void buildHelpTopics() {
  struct STopic {
    const char* label;
    int32_t action;
  };
  constexpr STopic kTopics[] = {{"Moving", 145},  {"Fighting", 149}, {"Weapons", 147}, {"Drones", 151},
                                {"Health", 152},  {"Level map", 153}, {"Saving", 154}, {"Controls", 155}};
  setMenuTitle("Help");
  for (const STopic& topic : kTopics) addActionItem(topic.action, translateMessage(topic.label), nullptr);
}

}  // namespace menuscreensmessages

bool buildMessageScreen(int32_t id, uint8_t fresh) {
  using namespace menuscreensmessages;
  SMenuState& m = gMenuState;
  switch (id) {
    case kMessageBox:
      m.menuPopup = 1;
      setMenuTitle("WARNING");
      setMenuBody(m.menuMessage, false);
      addActionItem(kActBack, "OK", nullptr);
      return true;
    case kMessageLine:
      m.menuPopup = 1;
      setMenuTitle("Message");
      addActionItem(kActBack, m.menuMessage, nullptr);  // cut to the label's 99 characters
      return true;
    case kQuickSaveDone:
      popup("QUICK SAVE COMPLETE", "Your progress has been saved for Quick Load.", {{"OK", kActResume, false}});
      return true;
    case kLoadDone:
      popup("LOAD COMPLETE", "Your previous Quick Save has been loaded.", {{"OK", kActResume, false}});
      return true;
    case kQuickSaveWarning:
      popup("WARNING", "This action will overwrite your previous Quick Save.\n\nDo you wish to continue?",
            {{"Continue", kActQuickSave, false}, {"Cancel", kActBack, false}});
      return true;
    case kQuickLoadWarning:
      popup("WARNING",
            "This action will return you to the previous Quick Save. All unsaved progress will be lost.\n\nDo you "
            "wish to continue?",
            {{"Continue", kActQuickLoad, false}, {"Cancel", kActBack, false}});
      return true;
    case kLeaveMainMenu:
      popup("WARNING", "All unsaved information will be lost. Do you wish to continue?",
            {{"No", kActBack, true}, {"Yes", kActLeaveForTitle, true}});
      return true;
    case kCheatList: buildCheatList(); return true;
    case kCheatEntry: buildCheatEntry(fresh); return true;
    case kCheatResult: buildCheatResult(); return true;
    case kHelpTopics: buildHelpTopics(); return true;
    default: return false;
  }
}
