// The cheat screen: the word wheel, Enter through the menu keys, the fit against the safe width,
// and the submitted phrase against a code table of the test's own, the game's own table, the
// developer code, the jokes and the replies to praise and blame.
#include "core/menus/cheatscreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game/game.h"
#include "core/menus/menu.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/characters/character.h"
#include "core/state/dfont.h"
#include "core/state/heroes.h"
#include "engine/base/newmsg.h"
#include "engine/draw/font.h"
#include "tools/lib/msglist.h"
#include "wincore/keyboard.h"

namespace cheatscreentest {

int wordIndex(const char* word) {
  for (int i = 1; i < kCheatWordTableSize; i++)
    if (strcmp(kCheatWordTable[i], word) == 0) return i;
  return 0;
}

// Splits letters into at most four table words (the first split found), empty when none.
bool split(const char* text, std::vector<int>* words) {
  if (!*text) return true;
  if (words->size() == kCheatPhraseWords) return false;
  for (int i = 1; i < kCheatWordTableSize; i++) {
    const size_t n = strlen(kCheatWordTable[i]);
    if (strncmp(text, kCheatWordTable[i], n) != 0) continue;
    words->push_back(i);
    if (split(text + n, words)) return true;
    words->pop_back();
  }
  return false;
}

class CheatScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    savedGame_ = gGame;
    resetMenuState();
    resetInput();
    gCheat.codes = kCheatCodes;
    gGame.unlockedCheats = 0;
    gGame.debugKeys = 0;
    gGame.gameControl = 0;
    gGame.gamePIXX = 640;
    gGame.dt = gGame.rawDt = 1.0f / 30.0f;
    gHeroes.heroes[0] = nullptr;
    savedFont_ = gFonts.title;
    gFonts.title = nullptr;  // no font: every phrase fits
    gMenuState.update.cheatWordCount = 0;
    memset(gCheat.words, 0, sizeof gCheat.words);
  }
  void TearDown() override {
    gCheat.codes = kCheatCodes;
    gHeroes.heroes[0] = nullptr;
    gFonts.title = savedFont_;
    gGame = savedGame_;  // the screen size, the cheats and the clock as the test found them
    resetMenuState();
    resetInput();
  }
  // The cheat screen over the pause menu, settled.
  void openEntry() {
    openMenu(EMenuId::kPause);
    callMenu(EMenuId::kCheats);
    for (int i = 0; i < 200 && gMenuState.menuSliding; i++) updateMenu();
  }
  int32_t frame(int key) {
    gKeyboard->pressKey(key);
    const int32_t result = updateMenu();
    gKeyboard->releaseKey(key);
    return result;
  }
  // Submits the words and answers the message.
  std::string submit(const std::vector<int>& words) {
    memset(gCheat.words, 0, sizeof gCheat.words);
    for (size_t i = 0; i < words.size(); i++) gCheat.words[i] = uint8_t(words[i]);
    gMenuState.update.cheatWordCount = int32_t(words.size()) - 1;
    gMenuState.menuId = EMenuId::kCheats;
    gMenuState.menuStackDepth = 0;
    runCheatEntry(kMenuCmdConfirm);
    EXPECT_EQ(gMenuState.menuId, EMenuId::kCheatResult);
    return gMenuState.menuMessage;
  }
  std::string submit(std::initializer_list<const char*> words) {
    std::vector<int> indices;
    for (const char* w : words) indices.push_back(wordIndex(w));
    return submit(indices);
  }

  CFont* savedFont_ = nullptr;
  CGame savedGame_;
};

TEST_F(CheatScreen, TheWheelWrapsAndTheMakersNameIsTwoWords) {
  gCheat.words[0] = 1;
  runCheatEntry(kMenuCmdCheatUp);
  EXPECT_EQ(gCheat.words[0], 127);
  runCheatEntry(kMenuCmdCheatDown);
  EXPECT_EQ(gCheat.words[0], 1);
  const uint8_t name[] = {105, 90, 0};
  EXPECT_STREQ(cheatWordsToText(name), "MORVANT");
  const uint8_t stops[] = {2, 128, 3, 0};  // an index past the table ends the words
  EXPECT_STREQ(cheatWordsToText(stops), "ADAM");
}

TEST_F(CheatScreen, EnterMovesOnThreeTimesAndSubmitsTheFourth) {
  openEntry();
  ASSERT_EQ(getMenu(), EMenuId::kCheats);
  EXPECT_EQ(gCheat.words[0], 1);
  frame(80);  // down: word 2
  for (int32_t expected = 1; expected <= 3; expected++) {
    frame(kKeyEnter);
    EXPECT_EQ(gMenuState.update.cheatWordCount, expected);
    EXPECT_EQ(getMenu(), EMenuId::kCheats);
  }
  frame(kKeyEnter);
  EXPECT_EQ(getMenu(), EMenuId::kCheatResult);
  EXPECT_STREQ(gCheat.text, "ADAMADAMADAMADAM");
  EXPECT_STREQ(gMenuState.menuMessage, "Cheat Invalid");
  EXPECT_EQ(gCheat.valid, 0);
  // Left steps back; the dropped word ends at the next step.
  openEntry();
  frame(kKeyEnter);
  frame(75);
  EXPECT_EQ(gMenuState.update.cheatWordCount, 0);
  frame(80);
  EXPECT_EQ(gCheat.words[1], 0);
}

TEST_F(CheatScreen, ACodeUnlocksItsBitOnceAndTheTableStaysScrambled) {
  const std::vector<char> block = tools::scrambleMessage("ADAMALL", 0x12345678u);
  const std::vector<char> original = block;
  const std::vector<char> other = tools::scrambleMessage("ZEBRA", 0x9ABCDEF0u);
  SCheatCode table[kCheatCodeCount];
  for (SCheatCode& code : table) code = {other.data(), int32_t(other.size()), 0};
  table[0] = {"", 0, 0};  // a damaged entry matches nothing
  table[5] = {block.data(), int32_t(block.size()), 3};
  gCheat.codes = table;
  EXPECT_EQ(submit({"ADAM", "ALL"}), "Cheat unlocked!");
  EXPECT_EQ(gCheat.valid, 1);
  EXPECT_EQ(gGame.unlockedCheats, 1u << 3);
  EXPECT_EQ(block, original);
  EXPECT_EQ(submit({"ADAM", "ALL"}), "Cheat already unlocked");
  EXPECT_EQ(gGame.unlockedCheats, 1u << 3);
  EXPECT_EQ(gCheat.valid, 1);
}

TEST_F(CheatScreen, EveryGameCodeCanBeEnteredAndUnlocksItsOwnBit) {
  for (int i = 0; i < kCheatCodeCount; i++) {
    std::vector<char> copy(kCheatCodes[i].block, kCheatCodes[i].block + kCheatCodes[i].size);
    std::vector<int> words;
    ASSERT_TRUE(split(decryptMessage(copy.data()), &words)) << i;
    gGame.unlockedCheats = 0;
    EXPECT_EQ(submit(words), "Cheat unlocked!") << i;
    EXPECT_EQ(gGame.unlockedCheats, 1u << kCheatCodes[i].bit) << i;
    EXPECT_EQ(kCheatCodes[i].bit, i);
  }
}

TEST_F(CheatScreen, DeveloperCodeUnlocksEverythingAndTheKeys) {
  EXPECT_EQ(submit({"SUPPER", "XYLOPHONE", "POT"}), "Game unlocked!");
  EXPECT_EQ(gGame.unlockedCheats, kAllCheatBits);
  EXPECT_EQ(gGame.debugKeys, 1);
  EXPECT_EQ(gCheat.valid, 1);
}

TEST_F(CheatScreen, JokesGetTheirReplies) {
  gCheat.valid = 1;
  EXPECT_EQ(submit({"I", "AM", "LAZY"}), "COME ON!  You aren't even trying.");
  EXPECT_EQ(gCheat.valid, 0);
  EXPECT_EQ(submit({"GOD", "MODE", "STARTS"}), "God mode not-activated");
}

TEST_F(CheatScreen, PraiseAndBlameChangeTheHerosHealthWithinItsRange) {
  CCharacter hero;
  hero.maxHitPoints = 100.0f;
  gHeroes.heroes[0] = &hero;
  struct Case {
    std::vector<const char*> words;
    float before, after;
    const char* reply;
  };
  const Case cases[] = {
      {{"MOR", "VANT", "IS", "COOL"}, 50.0f, 65.0f, "Hey, thanks!"},
      {{"MOR", "VANT", "IS", "GOOD"}, 95.0f, 100.0f, "Hey, thanks!"},
      {{"LAZY", "MOR", "VANT"}, 300.0f, 1.0f, "Shut up, punk!"},  // never below 1
      {{"COOL", "DIE", "MOR", "VANT"}, 50.0f, 50.0f, "Cheat Invalid"},
      {{"MOR", "VANT"}, 50.0f, 50.0f, "Cheat Invalid"},
  };
  for (const Case& c : cases) {
    hero.hitPoints = c.before;
    std::vector<int> words;
    for (const char* w : c.words) words.push_back(wordIndex(w));
    EXPECT_EQ(submit(words), c.reply) << c.words[0];
    EXPECT_FLOAT_EQ(hero.hitPoints, c.after) << c.words[0];
    EXPECT_EQ(gCheat.valid, 0);
  }
  gHeroes.heroes[0] = nullptr;
  EXPECT_EQ(submit({"LAZY", "MOR", "VANT"}), "Shut up, punk!");  // no hero: the reply alone
}

TEST_F(CheatScreen, TheFitStopsAtTheFirstWord) {
  CFont font;
  for (int c = 32; c < 127; c++) font.glyphs[c].width = 10;
  gFonts.title = &font;
  // The longest word runs past the safe width of a 640-pixel screen only after the fourth word.
  gCheat.words[0] = gCheat.words[1] = 1;
  gMenuState.update.cheatWordCount = 1;
  runCheatEntry(kMenuCmdCheatConfirm);
  EXPECT_EQ(gMenuState.update.cheatWordCount, 2);
  // On a tiny screen no word fits anywhere: the position stops at 0.
  gGame.gamePIXX = 8;
  gMenuState.update.cheatWordCount = 2;
  runCheatEntry(kMenuCmdCheatDown);
  EXPECT_EQ(gMenuState.update.cheatWordCount, 0);
  runCheatEntry(kMenuCmdCheatConfirm);
  EXPECT_EQ(gMenuState.update.cheatWordCount, 0);
}

}  // namespace cheatscreentest
