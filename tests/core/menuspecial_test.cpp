// The special menu screens through a recording renderer at 640 x 480: save slots and their
// frames, the pause screen's weapons, the controller pictures, level select, the score tally
// over stepped frames and the cheat word wheel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/game/savegame.h"
#include "core/menus/cheatwheel.h"
#include "core/menus/menu.h"
#include "core/menus/menudraw.h"
#include "core/menus/menuitems.h"
#include "core/menus/menuspecial.h"
#include "core/menus/menustate.h"
#include "core/menus/menutextures.h"
#include "core/menus/menuupdate.h"
#include "core/state/dfont.h"
#include "core/state/heroes.h"
#include "core/state/score.h"
#include "core/weapons/gun.h"
#include "drawrecorder.h"
#include "engine/base/dosio.h"
#include "wincore/keyboard.h"
#include "workfolder.h"
#include "worldmissions.h"

namespace menuspecialtest {

using drawrecorder::gRecording;
using drawrecorder::SQuad;
using drawrecorder::SText;

constexpr uint32_t kItem = 0xFFC8C8C8u;

void installScreenPictures() {
  for (const char* name :
       {"menuFrameBack.tif", "menuFrameLo.tif", "menuFrameHi.tif", "menu_background_ingame.tif", "saveSlotFrame2.tif",
        "machine_gun.tif", "shotgun.tif", "flame_thrower.tif", "nail_gun.tif", "grenade_gun.tif", "mini_gun.tif",
        "zeus.tif", "sonic_gun.tif", "xboxConf1.tif", "xboxConf2.tif", "cam1.tif", "cam2.tif", "AREA-LOCKED.tif",
        "AREA-01.tif", "AREA-02.tif", "AREA-03.tif", "flexBar.tif"})
    golden::installTexture(name, golden::trueColourImage(4, [](int, int) { return ~0u; }));
  golden::installWhite();
}

class MenuSpecial : public testing::Test {
 protected:
  void SetUp() override {
    installScreenPictures();
    savedDisplay_ = gDisplay;
    savedGame_ = gGame;
    savedHeroes_ = gHeroes;
    savedFont_ = gFonts.title;
    savedScore_ = gScore;
    savedRoot_ = gMission.rootName;
    gDisplay.width = 640;
    gDisplay.height = 480;
    gGame.gamePIXX = 640;
    gGame.gamePIXY = 480;
    gHeroes = SHeroTable{};
    gFonts.title = &rec_.font;
    resetMenuState();
    resetMenuTextureNames();
    gMenuState.menuHighlightTimer.value = 0.5f;
    gMenuState.update.scoreProgress = 0.0f;
    gCheatEntryView = SCheatEntryView{};
  }
  void TearDown() override {
    gCheatEntryView = SCheatEntryView{};
    gFonts.title = savedFont_;
    gDisplay = savedDisplay_;
    gGame = savedGame_;
    gHeroes = savedHeroes_;
    gScore = savedScore_;
    snprintf(gMission.rootName, sizeof gMission.rootName, "%s", savedRoot_.c_str());
    resetMenuState();
    resetMenuTextureNames();
  }
  void open(EMenuId id, std::vector<const char*> labels, int32_t inGame = 0, EMenuAction action = EMenuAction::kNone) {
    SMenuState& m = gMenuState;
    m.menuId = id;
    m.prevMenuId = id;
    m.menuInGame = inGame;
    m.menuItemCount = 0;
    for (const char* label : labels) addActionItem(action, label, nullptr);
    m.menuSliding = 0;
    m.menuSlideTimer.value = 1.0f;
  }
  void draw() {
    gRecording.clear();
    drawMenu();
    rec_.font.flush();
  }
  static const SText* text(const std::string& s) { return gRecording.text(s); }
  // Small texts may decode in pieces at their spaces: one piece is enough.
  static bool shows(const std::string& start) {
    for (const SText& t : gRecording.texts)
      if (t.text.find(start) != std::string::npos) return true;
    return false;
  }

  drawrecorder::CDrawRecorder rec_{640, 480};
  SDisplay savedDisplay_;
  CGame savedGame_;
  SHeroTable savedHeroes_;
  CFont* savedFont_ = nullptr;
  CScore savedScore_;
  std::string savedRoot_;
};

void setSlot(int i, int32_t percent, const char* time, int32_t state) {
  SSaveGameMenuItems& slot = gMenuState.saveGameMenuItems[i];
  memset(&slot, 0, sizeof slot);
  slot.fields[0] = percent;
  strncpy(reinterpret_cast<char*>(&slot.fields[1]), time, 16);
  slot.fields[5] = state;
}

TEST_F(MenuSpecial, SaveSlotRowsShowCompletionTimeEmptySlotsAndPlainLabels) {
  open(EMenuId::kSaveSlots, {"S0", "S1", "S2", "S3", "S4", "S5", "Back"});
  setSlot(0, 75, "01:02:03", 0);
  setSlot(1, 0, "", -1);
  setSlot(2, 0, "", -2);  // negative but not empty: a plain label
  for (int i = 3; i < 6; i++) setSlot(i, 10 * i, "00:00:09", 1);
  draw();
  ASSERT_NE(text("75%"), nullptr);
  EXPECT_NEAR(text("75%")->x + 12.0f, 90.0f, 1.0f);  // right-aligned at 90 s
  ASSERT_NE(text("01:02:03"), nullptr);
  EXPECT_NEAR(text("01:02:03")->x, 100.0f, 1.0f);
  EXPECT_FLOAT_EQ(text("01:02:03")->glyphWidth, 4.0f);  // 0.4 s
  const SText* empty = text("EMPTY SLOT");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(text("0%"), nullptr);
  int times = 0, difficulties = 0;
  for (const SText& t : gRecording.texts) {
    times += t.text == "TIME";
    difficulties += t.text.rfind("D I F F", 0) == 0;
  }
  EXPECT_EQ(times, 4);  // the used slots only
  EXPECT_EQ(difficulties, 4);
  // Slot 2 and the seventh row: the label alone, centred on the slot frames.
  for (const char* label : {"S2", "Back"}) {
    const SText* t = text(label);
    ASSERT_NE(t, nullptr) << label;
    EXPECT_NEAR(t->x + t->text.size() * t->glyphWidth / 2, 147.4f, 1.0f) << label;
  }
  EXPECT_EQ(text("S0"), nullptr);
  // Slot 2's row closed up by half a step: slot 3's texts sit 1.5 steps below slot 1's.
  const float step = 2.6f * 10.0f;
  const SText* slot3 = nullptr;
  for (const SText& t : gRecording.texts)
    if (t.text == "30%") slot3 = &t;
  ASSERT_NE(slot3, nullptr);
  EXPECT_NEAR(slot3->y - empty->y, 1.5f * step, 1.0f);
}

TEST_F(MenuSpecial, SaveSlotFramesPulseAtRestAndConvergeWhileSlidingIn) {
  open(EMenuId::kSaveSlots, {"S0", "S1", "S2", "S3", "S4", "S5"});
  gMenuState.menuSelection = 2;
  for (int i = 0; i < 6; i++) setSlot(i, 0, "", -1);
  draw();
  std::vector<const SQuad*> slots = gRecording.quadsOf("saveSlotFrame2.tif");
  ASSERT_EQ(slots.size(), 13u);  // shadow and frame per slot, the selected one's highlight
  EXPECT_EQ(slots[0]->colour, 0xA0323232u);
  EXPECT_EQ(slots[0]->destBlend, 5);  // subtracted
  EXPECT_EQ(slots[4]->colour, 0xA0A0A000u);  // slot 2's shadow
  EXPECT_EQ(slots[6]->colour, 0x7FFFFFFFu);  // its highlight follows the highlight ramp
  EXPECT_NEAR(slots[6]->y1 - slots[6]->y0, 42.4f, 0.01f);
  // Bottom-left aligned from 85 s + 42.4 s x 5/9, one row step apart.
  EXPECT_NEAR(slots[1]->y1, 85.0f + 42.4f * 0.5555556f, 0.01f);
  EXPECT_NEAR(slots[3]->y1 - slots[1]->y1, 26.0f, 0.01f);
  EXPECT_NEAR(slots[1]->x1 - slots[1]->x0, 204.8f, 0.01f);

  // Sliding in from another menu: nothing in the first half, ghost copies in the second.
  gMenuState.prevMenuId = EMenuId::kPause;
  gMenuState.menuSliding = 1;
  gMenuState.menuSlideTimer.value = 0.25f;
  draw();
  EXPECT_TRUE(gRecording.quadsOf("saveSlotFrame2.tif").empty());
  gMenuState.menuSlideTimer.value = 0.75f;
  draw();
  slots = gRecording.quadsOf("saveSlotFrame2.tif");
  ASSERT_EQ(slots.size(), 18u);
  EXPECT_EQ(slots[0]->colour, 0x7FFFFFFFu);
  EXPECT_GT(slots[0]->x0, 45.0f);  // shifted right and down, converging
  // And away again: the first half of a slide out fades them.
  open(EMenuId::kPause, {"Resume"}, 1);
  gMenuState.prevMenuId = EMenuId::kSaveSlots;
  gMenuState.menuSliding = 1;
  gMenuState.menuSlideTimer.value = 0.25f;
  draw();
  slots = gRecording.quadsOf("saveSlotFrame2.tif");
  ASSERT_EQ(slots.size(), 18u);
  EXPECT_EQ(slots[0]->colour, 0x7FFFFFFFu);
}

TEST_F(MenuSpecial, PauseScreenShowsOwnedAndMissingWeapons) {
  CMainCharacter hero;
  gHeroes.count = 1;
  gHeroes.heroes[0] = &hero;
  for (int j = 0; j < 8; j++) hero.getGun(j)->inArsenal = j == 0 || j == 3;
  hero.getGun(3)->ammoCount = 25;
  open(EMenuId::kPause, {"Resume", "Options"}, 1);
  draw();
  const std::vector<const char*> pictures = {"machine_gun.tif", "shotgun.tif", "flame_thrower.tif", "nail_gun.tif",
                                             "grenade_gun.tif", "mini_gun.tif", "zeus.tif", "sonic_gun.tif"};
  for (size_t j = 0; j < pictures.size(); j++) {
    const auto q = gRecording.quadsOf(pictures[j]);
    ASSERT_EQ(q.size(), 1u) << pictures[j];
    EXPECT_EQ(q[0]->colour, j == 0 || j == 3 ? 0xFF508CC8u : 0xFF787878u) << pictures[j];
    EXPECT_EQ(q[0]->destBlend, 1);
    EXPECT_NEAR(q[0]->y0, 240.0f - 0.45f * 332.8f + float(j) * 0.7f * 51.2f, 0.01f);
  }
  ASSERT_NE(text("Machine Gun"), nullptr);
  EXPECT_EQ(text("Machine Gun")->colour, 0xFF508CC8u);
  ASSERT_NE(text("Nail Gun"), nullptr);
  EXPECT_EQ(text("Shotgun"), nullptr);
  const SText* infinite = text("Infinite");
  ASSERT_NE(infinite, nullptr);
  EXPECT_EQ(infinite->colour >> 24, 0xB2u);  // printed at alpha 0.7
  ASSERT_NE(text("x 25"), nullptr);
  EXPECT_EQ(CMini3D::alpha, 1.0f);

  // In the front end: white pictures, no texts.
  open(EMenuId::kPause, {"Resume"}, 0);
  draw();
  EXPECT_EQ(gRecording.quadsOf("shotgun.tif")[0]->colour, 0xFFFFFFFFu);
  EXPECT_EQ(text("Machine Gun"), nullptr);

  // Over a level without a hero the panel is drawn and the screen ends there.
  gHeroes = SHeroTable{};
  open(EMenuId::kPause, {"Resume"}, 1);
  rec_.font.vertexCount = 0;
  draw();
  EXPECT_TRUE(gRecording.quadsOf("shotgun.tif").empty());
}

TEST_F(MenuSpecial, ControllerPictureFollowsTheSelection) {
  struct Case {
    int selection;
    int32_t variant;
    const char* picture;
    uint32_t colour;
  } cases[] = {
      {0, 0, "xboxConf1.tif", 0xC8DCB478u}, {1, 0, "xboxConf1.tif", 0xFF787878u}, {2, 0, "cam2.tif", 0xFFFFFFFFu},
      {3, 1, "xboxConf2.tif", 0xFF787878u}, {2, 1, "cam1.tif", 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    open(EMenuId::kInitialOptions, {"Pad", "Invert", "Camera", "Back"});
    gMenuState.menuItems[0].value = c.variant;
    gMenuState.menuSelection = c.selection;
    gMenuState.menuHighlightTimer.value = 0.2f;
    draw();
    const auto q = gRecording.quadsOf(c.picture);
    ASSERT_EQ(q.size(), 1u) << c.selection << " " << c.picture;
    EXPECT_EQ(q[0]->colour, c.colour);
    EXPECT_NEAR(q[0]->x1 - q[0]->x0, 460.8f, 0.01f);
    EXPECT_EQ(gMenuState.menuHighlightTimer.value, 1.0f);
  }
  // The control menus hold the glow at full in the front end only.
  open(EMenuId::kOptions, {"Sound"}, 1);
  gMenuState.menuHighlightTimer.value = 0.2f;
  draw();
  EXPECT_EQ(gMenuState.menuHighlightTimer.value, 0.2f);
  open(EMenuId::kOptions, {"Sound"}, 0);
  draw();
  EXPECT_EQ(gMenuState.menuHighlightTimer.value, 1.0f);
}

TEST_F(MenuSpecial, LevelSelectSwapsItsPictureOncePerChangeAndShowsScores) {
  gScore.levelScores[2] = 1234;
  gScore.bestScores[2] = 5678;
  open(EMenuId::kLevelSelect, {"AREA 1", "AREA 2", "AREA 3", "LOCKED"}, 0, EMenuAction::kPlayArea);
  gMenuState.menuItems[3].action = EMenuAction::kLockedArea;
  gMenuState.menuSelection = 2;
  STextureRef* area = getMenuTexture(kMenuTexAreaPicture);
  draw();
  EXPECT_STREQ(area->name, "AREA-03.tif");
  ASSERT_NE(text("Best :"), nullptr);
  EXPECT_EQ(text("Best :")->colour, 0xFFEADAC6u);
  ASSERT_NE(text("1234"), nullptr);
  EXPECT_EQ(text("1234")->colour, 0xFFFFFFFFu);
  ASSERT_NE(text("High Score :"), nullptr);
  ASSERT_NE(text("5678"), nullptr);
  EXPECT_NEAR(text("5678")->y - text("1234")->y, 11.0f, 1.0f);  // h at 0.55 s
  ASSERT_NE(text("CARGO: STARBOARD"), nullptr);
  // Unchanged selection and menu: the picture is not chosen again.
  snprintf(area->name, sizeof area->name, "%s", "AREA-01.tif");
  draw();
  EXPECT_STREQ(area->name, "AREA-01.tif");
  // A locked row: the locked picture and no scores.
  golden::installTexture("AREA-LOCKED.tif", golden::trueColourImage(4, [](int, int) { return ~0u; }));
  gMenuState.menuSelection = 3;
  draw();
  EXPECT_STREQ(area->name, "AREA-LOCKED.tif");
  EXPECT_EQ(text("High Score :"), nullptr);
}

namespace nextmission {
int gMissionLookups = 0;
bool countMissionLookups(SFileInfo* info) {
  if (strstr(info->name, ".msn")) gMissionLookups++;
  return false;  // the disk answers
}
}  // namespace nextmission

// The next-mission screen shows the area its build worked out; its frames do not look the
// mission up in the data again.
TEST_F(MenuSpecial, NextMissionLooksItsMissionUpOnceABuildNotEveryFrame) {
  using nextmission::gMissionLookups;
  testutil::WorkFolder work;
  ASSERT_TRUE(worldmissions::writeAreaMissions(3));
  // The item names the next level's start, as in play: both records are given back.
  const SSaveGame savedSave = gSaves.current, savedStart = gSaves.levelStart;
  for (int32_t& score : gSaves.current.levelScores) score = 0;
  gSaves.current.levelScores[0] = gSaves.current.levelScores[1] = 5;
  addGetFileInfoHook(nextmission::countMissionLookups);
  addGetFileInfoHook(queryDiskFileInfo);
  openMenu(EMenuId::kMain);
  runMenuAction(EMenuAction::kNextMission, kMenuCmdConfirm);
  EXPECT_EQ(gMenuState.menuId, EMenuId::kNextMission);
  gMenuState.menuSliding = 0;
  gMenuState.menuSlideTimer.value = 1.0f;
  gMissionLookups = 0;
  for (int frame = 0; frame < 10; frame++) draw();
  EXPECT_EQ(gMissionLookups, 0);
  EXPECT_NE(text("CARGO: STARBOARD"), nullptr);
  EXPECT_STREQ(getMenuTexture(kMenuTexAreaPicture)->name, "AREA-03.tif");
  openMenu(EMenuId::kNextMission);  // a rebuild looks again
  EXPECT_EQ(gMissionLookups, 1);
  removeGetFileInfoHook(queryDiskFileInfo);
  removeGetFileInfoHook(nextmission::countMissionLookups);
  gSaves.current = savedSave;
  gSaves.levelStart = savedStart;
}

// The player goes from the main menu to a screen and back, plays, and comes again: the row
// selected and the menu are those of last time, but the area the row stands for has moved on
// (the next mission) or opened (level select), and the picture follows it.
TEST_F(MenuSpecial, AreaPictureFollowsItsAreaFromVisitToVisit) {
  testutil::WorkFolder work;
  ASSERT_TRUE(worldmissions::writeAreaMissions(3));
  const SSaveGame savedSave = gSaves.current;
  const int32_t savedTicks = gFrameTicks;
  gFrameTicks = 65536 / 30;
  gGame.gameControl = 0;  // keyboard and mouse: no pad check stands in the way
  constexpr int kKeyHome = 71, kKeyDown = 80;
  auto frame = [this](int key) {
    if (key) gKeyboard->pressKey(key);
    updateMenu();
    if (key) gKeyboard->releaseKey(key);
    draw();
  };
  // Main menu row, the screen it opens, the picture before area 1 is played and after.
  struct Case {
    int row;
    EMenuId screen;
    const char* before;
    const char* after;
    const char* name;
  } cases[] = {{0, EMenuId::kNextMission, "AREA-01.tif", "AREA-02.tif", "RESEARCH: PORT"},
               {1, EMenuId::kLevelSelect, "AREA-LOCKED.tif", "AREA-01.tif", "AIRLOCK: PORT"}};
  for (const Case& c : cases) {
    installScreenPictures();  // a swap unloads the picture it replaces
    resetMenuState();
    resetMenuTextureNames();
    for (int32_t& score : gSaves.current.levelScores) score = 0;
    openMenu(EMenuId::kMain);
    const STextureRef* area = getMenuTexture(kMenuTexAreaPicture);
    for (int visit = 0; visit < 2; visit++) {
      frame(kKeyHome);
      for (int k = 0; k < c.row; k++) frame(kKeyDown);
      frame(kKeyEnter);
      for (int k = 0; k < 5; k++) frame(0);
      ASSERT_EQ(gMenuState.menuId, c.screen);
      EXPECT_STREQ(area->name, visit == 0 ? c.before : c.after) << int(c.screen) << " visit " << visit;
      if (visit == 1) {
        EXPECT_NE(text(c.name), nullptr) << c.name;
      }
      frame(kKeyEsc);
      ASSERT_EQ(gMenuState.menuId, EMenuId::kMain);
      gSaves.current.levelScores[0] = 500;  // area 1 played and scored in between
    }
  }
  gFrameTicks = savedTicks;
  gSaves.current = savedSave;
}

class ScoreTally : public MenuSpecial {
 protected:
  void SetUp() override {
    MenuSpecial::SetUp();
    snprintf(gMission.rootName, sizeof gMission.rootName, "%s", "03_cargo_starboard");
    gScore.clearParts();
    gScore.bestScores[2] = 0;
    open(EMenuId::kLevelScore, {"CONTINUE"}, 1);
    snprintf(gMenuState.menuTitle, sizeof gMenuState.menuTitle, "%s", "LEVEL SCORE");
  }
  // One frame at a stage and a progress.
  void frame(int32_t stage, float progress) {
    gMenuState.scoreStage = stage;
    gMenuState.update.scoreProgress = progress;
    gMenuState.scoreCountTimer.value = progress;
    draw();
  }
  int32_t number(float y) {
    for (const SText& t : gRecording.texts)
      if (std::fabs(t.y - y) < 1.0f && t.x > 330.0f && t.colour == 0xFFFFFFFFu) return std::stoi(t.text);
    return -1;
  }
  int32_t enemy() { return number(160.0f); }
  int32_t item() { return number(200.0f); }
  int32_t time() { return number(240.0f); }
  int32_t total() { return number(320.0f); }
};

TEST_F(ScoreTally, CountsEachBonusIntoTheTotal) {
  gScore.killScore = 300.7f;
  gScore.extraKillScore = 100.6f;
  gScore.itemScore = 2000.9f;
  gScore.timeBonus = 500.2f;
  const int32_t final = gScore.getTotal();
  frame(0, 0.0f);
  EXPECT_EQ(enemy(), 400);  // each part truncated first
  EXPECT_EQ(item(), 2000);
  EXPECT_EQ(time(), 500);
  EXPECT_EQ(total(), final - 2900);
  ASSERT_NE(text("Skip"), nullptr);
  frame(1, 0.25f);
  EXPECT_EQ(enemy(), 300);
  EXPECT_EQ(text("Enemy Bonus :")->colour, 0xFF813525u);
  EXPECT_EQ(total(), final - 300 - 2500);
  frame(3, 0.5f);
  EXPECT_EQ(enemy(), 0);
  EXPECT_EQ(item(), 0);
  EXPECT_EQ(time(), 250);
  EXPECT_EQ(text("Enemy Bonus :")->colour, 0xFFFFE2C8u);
  frame(4, 1.0f);
  EXPECT_EQ(total(), final);
  ASSERT_NE(text("CONTINUE"), nullptr);
  EXPECT_EQ(text("Skip"), nullptr);
  EXPECT_TRUE(shows("Score!"));
  EXPECT_EQ(gScore.getBestScoreIn(2), final);
}

TEST_F(ScoreTally, NoEnemyBonusSkipsItsStageInTheSameFrame) {
  gScore.itemScore = 1000.0f;
  gScore.timeBonus = 0.0f;
  frame(1, 0.5f);
  EXPECT_EQ(gMenuState.scoreStage, 2);
  EXPECT_EQ(text("Enemy Bonus :")->colour, 0xFFFFE2C8u);
  EXPECT_EQ(text("Item Bonus :")->colour, 0xFF813525u);
  EXPECT_EQ(item(), 500);
  // The item stage over, nothing of time: straight to the end.
  frame(3, 0.0f);
  EXPECT_EQ(gMenuState.scoreStage, 4);
}

TEST_F(ScoreTally, NewBestOnlyWhenAtLeastTheStoredOne) {
  gScore.itemScore = 1000.0f;
  const int32_t final = gScore.getTotal();
  struct Case {
    int32_t best;
    bool raised;
  } cases[] = {{final + 1, false}, {final, true}, {final - 1, true}};
  for (const Case& c : cases) {
    gScore.bestScores[2] = c.best;
    frame(4, 1.0f);
    EXPECT_EQ(shows("Score!"), c.raised) << c.best;
    EXPECT_EQ(gScore.getBestScoreIn(2), c.raised ? final : c.best);
  }
  // A mission without a level number: no best score is read or set.
  snprintf(gMission.rootName, sizeof gMission.rootName, "%s", "demo");
  gScore.bestScores[2] = 0;
  frame(4, 1.0f);
  EXPECT_FALSE(shows("Score!"));
  EXPECT_TRUE(shows("High"));
}

TEST_F(MenuSpecial, CheatWheelWrapsAndFadesAboutTheCursor) {
  static std::string names[kCheatWheelWords];
  static const char* words[kCheatWheelWords];
  for (int i = 0; i < kCheatWheelWords; i++) {
    names[i] = i == 0 ? "" : "W" + std::to_string(i);
    words[i] = names[i].c_str();
  }
  uint8_t entered[4] = {5, 1, 0, 0};
  int32_t cursor = 1;
  gCheatEntryView = {words, entered, &cursor};
  open(EMenuId::kCheats, {"Enter"});
  draw();
  const int x0 = gGame.getSafeLeft() + 20;
  const SText* phrase = text("W5");
  ASSERT_NE(phrase, nullptr);
  EXPECT_EQ(phrase->colour, 0xFFDCCDB4u);
  EXPECT_NEAR(phrase->x, float(x0), 1.0f);
  const SText* current = text("W1");
  ASSERT_NE(current, nullptr);
  EXPECT_NEAR(current->x, float(x0 + 10 + 2), 1.0f);  // after "W5" at 0.5 s
  EXPECT_NEAR(current->y, 240.0f, 1.0f);
  const SText* above = text("W127");
  ASSERT_NE(above, nullptr);
  EXPECT_NEAR(above->y, 230.0f, 1.0f);
  EXPECT_EQ(above->colour >> 24, uint32_t(255.0f * 6.0f / 7.0f));
  const SText* far = text("W7");
  ASSERT_NE(far, nullptr);
  EXPECT_NEAR(far->y, 300.0f, 1.0f);
  EXPECT_EQ(far->colour >> 24, uint32_t(255.0f / 7.0f));
  ASSERT_NE(text("W122"), nullptr);  // six above 1
  EXPECT_EQ(text("W121"), nullptr);
  EXPECT_EQ(CMini3D::alpha, 1.0f);
}

}  // namespace menuspecialtest
