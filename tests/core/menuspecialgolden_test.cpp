// Golden frames of the score tally, the pause screen with its weapons and the cheat word wheel at
// 640 x 480: the software frame has a checksum, and the back end's is held against it within a
// tolerance. The font measures as a real one but its page is clear (see menugolden_test.cpp): the
// texts themselves are checked by the recording tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/menus/cheatwheel.h"
#include "core/menus/menu.h"
#include "core/menus/menudraw.h"
#include "core/menus/menuspecial.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/state/dfont.h"
#include "core/state/heroes.h"
#include "core/state/score.h"
#include "core/weapons/gun.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "goldenfont.h"
#include "menugoldenbase.h"
#include "tests/directx/backendgolden.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace menuspecialgolden {

using menugoldenbase::kHeight;
using menugoldenbase::kWidth;

// The pictures are generated by formula, so the frames and their checksums depend on no art files.
void installScreenPictures() {
  menugoldenbase::installFramePictures();
  // Red and green rise together from 40 and blue stays 0: x = 15 gives 130, or 0xFF828200, with no
  // carry between channels.
  golden::installTexture("flexBar.tif", golden::trueColourImage(16, [](int x, int) { return 0xFF000000u | uint32_t(40 + 6 * x) * 0x010100u; }));
  const char* weapons[8] = {"machine_gun.tif", "shotgun.tif", "flame_thrower.tif", "nail_gun.tif",
                            "grenade_gun.tif", "mini_gun.tif", "zeus.tif", "sonic_gun.tif"};
  for (int j = 0; j < 8; j++)
    golden::installTexture(weapons[j], golden::trueColourImage(16, [j](int x, int y) {
                     // The weapon's index shifts red by 8 a picture, so two weapons drawn in each
                     // other's place would change the frame.
                     return 0xFF000000u | uint32_t(40 + 8 * j + 2 * x) << 16 | uint32_t(60 + 3 * y) << 8 | 90u;
                   }));
}

class MenuSpecialGolden : public menugoldenbase::MenuGoldenBase {
 protected:
  void SetUp() override {
    MenuGoldenBase::SetUp();
    // A skip in the base's SetUp returns only from that function, so it has to be asked for here.
    if (IsSkipped()) return;
    savedGame_ = gGame;
    savedHeroes_ = gHeroes;
    savedScore_ = gScore;
    savedRoot_ = gMission.rootName;
    gGame.gamePIXX = kWidth;
    gGame.gamePIXY = kHeight;
  }
  void TearDown() override {
    // TearDown runs even after a skip; without this check the unfilled saved copies would
    // overwrite the game's globals.
    if (IsSkipped()) return;
    gCheatEntryView = SCheatEntryView{};
    gGame = savedGame_;
    gHeroes = savedHeroes_;
    gScore = savedScore_;
    snprintf(gMission.rootName, sizeof gMission.rootName, "%s", savedRoot_.c_str());
    MenuGoldenBase::TearDown();
  }

  CGame savedGame_;
  SHeroTable savedHeroes_;
  CScore savedScore_;
  std::string savedRoot_;
};

TEST_F(MenuSpecialGolden, ScoreTallyCounting) {
  expectFrames(
      "menu_score_tally",
      [this] {
        installScreenPictures();
        snprintf(gMission.rootName, sizeof gMission.rootName, "%s", "02_science_port");
        gScore.clearParts();
        gScore.killScore = 1500.0f;
        gScore.itemScore = 2000.0f;
        gScore.timeBonus = 800.0f;
        openSettled(EMenuId::kLevelScore);
        gMenuState.menuInGame = 1;
        // Set after the opening, so drawMenu sees these values whatever the opening left. Halfway
        // through stage 2 the enemy bonus is counted out, the item bonus shows 1000 of its 2000,
        // the time bonus still shows 800, and the total lacks those 1800.
        gMenuState.scoreStage = 2;
        gMenuState.update.scoreProgress = 0.5f;
        gMenuState.scoreCountTimer.value = 0.5f;
        CMini3D::setColour(0x406080);
        CMini3D::fillRect(0, 0, kWidth - 1, kHeight - 1);
        drawMenu();
        font_.flush();
      },
      0xecd1453c2fd653cfull, 0xb279c13dea77cd27ull);
}

TEST_F(MenuSpecialGolden, PauseScreenWeapons) {
  // Declared outside the callback because gHeroes keeps a bare pointer to it, which must hold for
  // as long as expectFrames draws.
  CMainCharacter hero;
  expectFrames(
      "menu_pause_weapons",
      [this, &hero] {
        installScreenPictures();
        gHeroes = SHeroTable{};
        gHeroes.count = 1;
        gHeroes.heroes[0] = &hero;
        // Guns 0, 3 and 6 are owned and the other five missing, so one frame holds both tints.
        for (int j = 0; j < 8; j++) hero.getGun(j)->inArsenal = j % 3 == 0;
        openSettled(EMenuId::kPause);
        gMenuState.menuInGame = 1;
        CMini3D::setColour(0x3070B0);
        CMini3D::fillRect(0, 0, kWidth - 1, kHeight / 2);
        CMini3D::setColour(0xB08040);
        CMini3D::fillRect(0, kHeight / 2, kWidth - 1, kHeight - 1);
        drawMenu();
        font_.flush();
      },
      0x74da0b2dfbb4d892ull, 0x8d89f674145ecc78ull);
}

TEST_F(MenuSpecialGolden, CheatWheel) {
  // Static, as the cheat view holds bare pointers to the words, the entered codes and the cursor;
  // the callback can also use them without capturing them.
  static std::string names[kCheatWheelWords];
  static const char* words[kCheatWheelWords];
  for (int i = 0; i < kCheatWheelWords; i++) {
    names[i] = i == 0 ? "" : "WORD" + std::to_string(i);
    words[i] = names[i].c_str();
  }
  static uint8_t entered[4] = {12, 40, 3, 0};
  // The cursor stands on the third entry, word 3, after words 12 and 40. The rows above it run 2,
  // 1, 127, 126, 125, 124, so the frame covers the wrap past the unused index 0.
  static int32_t cursor = 2;
  expectFrames(
      "menu_cheat_wheel",
      [this] {
        installScreenPictures();
        gCheatEntryView = {words, entered, &cursor};
        openSettled(EMenuId::kCheats);
        drawMenu();
        font_.flush();
      },
      0x216eb06b8ba101efull, 0xde8adb06a6db1c00ull);
}

}  // namespace menuspecialgolden
