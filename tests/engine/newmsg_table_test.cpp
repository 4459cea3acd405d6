// The translation table: loading, limits, escapes, lookups; codes; scrambled texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/newmsg.h"
#include "podfixture.h"
#include "testutil.h"
#include "tools/lib/files.h"
#include "tools/lib/msglist.h"
#include "workfolder.h"

namespace {

using testutil::WorkFolder;

const char kHeader[] = "// messages\r\n0\r\n// double byte\r\n0\r\n// font\r\n\"Tahoma\"\r\n";

// The table is global to the process, so it is freed on both sides of a test: messages left loaded
// would change what the next test's lookups return. The first call may come with no table loaded.
class MessageTable : public testing::Test {
 protected:
  void SetUp() override { freeMessageTable(); }
  void TearDown() override { freeMessageTable(); }

  // Writes the text as msglist.txt and loads it.
  void load(const std::string& text) {
    // A failed ASSERT leaves only this helper, not the calling test. The result of the load is not
    // looked at here, so a test must check messageCount() or a lookup to know that the table is
    // there.
    ASSERT_TRUE(tools::writeFile(dir_ / "msglist.txt", text));
    loadMessageFile("msglist.txt");
  }
  void loadPairs(const std::vector<tools::SMessagePair>& pairs) {
    std::string text;
    ASSERT_TRUE(tools::buildMessageList(pairs, &text));
    load(text);
  }

  WorkFolder dir_;
};

TEST_F(MessageTable, WithoutATableTextsComeBackUnchanged) {
  const char* text = "Load Game";
  // On two char pointers EXPECT_EQ compares addresses: the caller gets back the very pointer it
  // passed in, not a copy.
  EXPECT_EQ(translateMessage(text), text);
  EXPECT_FALSE(loadMessageFile("missing\\msglist.txt"));
  // A file that is absent or empty makes the load return false and leaves no messages behind.
  // Errors inside a file's text end the program instead, as the death tests show.
  ASSERT_TRUE(tools::writeFile(dir_ / "empty.txt", ""));
  EXPECT_FALSE(loadMessageFile("empty.txt"));
  EXPECT_EQ(messageCount(), 0);
}

TEST_F(MessageTable, TranslatesExactKeysAndResolvesEscapes) {
  // The doubled backslashes of the C++ literals reach the file as single ones, so the loader sees
  // a backslash and an n. It must resolve them in keys as well as in translations, since lookups
  // are made with a real newline or a single backslash.
  load(std::string(kHeader) +
       "\"Load Game\", \"Partie charger\"\r\n"
       "\"Two\\nlines\" \"Deux\\nlignes\\tfin\"\r\n"  // the comma may be left out
       "\"back\\\\slash\",\"it\\'s\"\r\n");
  EXPECT_EQ(messageCount(), 3);
  EXPECT_STREQ(gMessageFontName, "Tahoma");
  EXPECT_EQ(gMessageDoubleByte, 0);
  EXPECT_STREQ(translateMessage("Load Game"), "Partie charger");
  EXPECT_STREQ(translateMessage("load game"), "load game");  // letter case matters
  EXPECT_STREQ(translateMessage("Two\nlines"), "Deux\nlignes\tfin");
  EXPECT_STREQ(translateMessage("back\\slash"), "it's");
}

TEST_F(MessageTable, PairsMayBeLaidOutFreely) {
  // The keys come in the order b, a, c, so finding them must not depend on the file being sorted.
  // A comma on its own line, two pairs on one line and a last line without a line break are all
  // accepted.
  load(std::string(kHeader) + "  \"b\"\n,\n\"B\"   \"a\"\t\"A\"\n\n\n\"c\",\"C\"   ");
  EXPECT_EQ(messageCount(), 3);
  EXPECT_STREQ(translateMessage("a"), "A");
  EXPECT_STREQ(translateMessage("b"), "B");
  EXPECT_STREQ(translateMessage("c"), "C");
}

TEST_F(MessageTable, LimitsOfCountAndLength) {
  std::vector<tools::SMessagePair> pairs;
  // Exactly kMaxMessages pairs still load; the death test shows that one more is fatal. Looking up
  // key1023 needs the limit to be at least 1024.
  for (int i = 0; i < kMaxMessages; i++) pairs.push_back({"key" + std::to_string(i), "value" + std::to_string(i)});
  // The limit counts the characters of the text alone: kMaxMessageLength of them are kept whole,
  // and one more is refused.
  pairs[0].translation = std::string(kMaxMessageLength, 'L');
  loadPairs(pairs);
  EXPECT_EQ(messageCount(), kMaxMessages);
  EXPECT_STREQ(translateMessage("key1023"), "value1023");
  EXPECT_EQ(std::string(translateMessage("key0")), std::string(kMaxMessageLength, 'L'));
}

TEST_F(MessageTable, FormatsAreTranslatedOnlyWithTheSameConversions) {
  load(std::string(kHeader) + "\"Can't open %s\", \"Ouverture de %s impossible\"\r\n"
                              "\"%d of %d\", \"%s sur %d\"\r\n");
  EXPECT_STREQ(translateFormat("Can't open %s"), "Ouverture de %s impossible");
  // The translation puts %s where the caller passes an int, which printf would then follow as a
  // pointer. The untranslated format comes back instead.
  EXPECT_STREQ(translateFormat("%d of %d"), "%d of %d");
  EXPECT_STREQ(translateFormat("untranslated %d"), "untranslated %d");
}

TEST_F(MessageTable, DoubleByteTablesTakeTrailBytesWhole) {
  // 0x82 0x22 is one character: its trail byte is a double quote.
  load("x\n0\nx\n1\nx\n\"Font\"\n\"key\", \"\x82\x22\x83\x41\"\n");
  EXPECT_EQ(gMessageDoubleByte, 1);
  EXPECT_STREQ(translateMessage("key"), "\x82\x22\x83\x41");
  EXPECT_TRUE(isDoubleByteLead(0x82));
  EXPECT_FALSE(isDoubleByteLead('A'));
}

TEST(MessageTableDeathTest, FormatErrorsStopTheLoad) {
  struct Case {
    std::string body;
    // A regular expression searched for in the child's error output, which is why a literal
    // backslash is written as four in the source.
    const char* message;
  } cases[] = {
      {"\"a\", \"b\\q\"", "Unknown character excape sequence \\\\q in message file on line 7"},
      {"\"a\", \"b\"\n\"c\" d\"", "Error reading message file on line 8"},
      {"\"a\", \"b\nc\"", "Error reading message file on line 7"},
      {"\"a\", \"unterminated", "Error reading message file on line 7"},
      {"\"a\", \"" + std::string(kMaxMessageLength + 1, 'x') + "\"", "Message too long on line 7"},
  };
  for (auto& c : cases) {
    WorkFolder dir;
    ASSERT_TRUE(tools::writeFile(dir / "m.txt", std::string(kHeader) + c.body));
    EXPECT_DEATH(loadMessageFile("m.txt"), c.message) << c.body;
  }

  WorkFolder dir;
  ASSERT_TRUE(tools::writeFile(dir / "v.txt", "x\n1\nx\n0\nx\n\"F\"\n"));
  EXPECT_DEATH(loadMessageFile("v.txt"), "Unknown message file version");

  std::vector<tools::SMessagePair> pairs;
  // The <= makes one pair more than the table holds.
  for (int i = 0; i <= kMaxMessages; i++) pairs.push_back({"k" + std::to_string(i), "v"});
  ASSERT_TRUE(tools::writeMessageList(dir / "many.txt", pairs));
  EXPECT_DEATH(loadMessageFile("many.txt"), "Too many messages in many.txt");

  // A lead byte whose line or file ends after it.
  ASSERT_TRUE(tools::writeFile(dir / "lead1.txt", "x\n0\nx\n1\nx\n\"F\"\n\"k\", \"\x82\n\""));
  EXPECT_DEATH(loadMessageFile("lead1.txt"), "Error reading message file on line 7");
  ASSERT_TRUE(tools::writeFile(dir / "lead2.txt", "x\n0\nx\n1\nx\n\"F\"\n\"k\", \"\x82"));
  EXPECT_DEATH(loadMessageFile("lead2.txt"), "Error reading message file on line 7");
}

TEST(MessageTableFromPod, TheLanguageFolderIsFoundInAPod) {
  WorkFolder dir;
  testutil::PodHooks hooks;
  std::string list;
  ASSERT_TRUE(tools::buildMessageList({{"Yes", "Oui"}}, &list));
  // The list is written only into the pod and not as a loose file, so a successful load must have
  // come through the mount.
  testutil::writeTestPod(dir / "LANGUAGE.POD", tools::PodLayout::Pod2, {{"FR\\msglist.txt", testutil::bytesOf(list), 0}});
  ASSERT_TRUE(hooks.mount("LANGUAGE.POD"));
  // There is no fixture here to free the global table, so the test does it before and after.
  freeMessageTable();
  EXPECT_TRUE(loadMessageFile("FR\\msglist.txt"));
  EXPECT_STREQ(translateMessage("Yes"), "Oui");
  freeMessageTable();
}

TEST(Codes, LanguagesAndPlatforms) {
  EXPECT_STREQ(languageCodeName(1), "EN");
  EXPECT_STREQ(languageCodeName(6), "JA");
  // Language codes run from 1 to 6. Numbers on either side give question marks of the same width
  // as a real code, not a null pointer.
  EXPECT_STREQ(languageCodeName(7), "??");
  EXPECT_STREQ(languageCodeName(0), "??");
  EXPECT_STREQ(platformCodeName(1), "W32");
  EXPECT_STREQ(platformCodeName(5), "GCB");
  EXPECT_STREQ(platformCodeName(0), "???");
}

TEST(ScrambledTexts, TurnIntoPlainTextOnce) {
  std::vector<char> block = tools::scrambleMessage("OPEN SESAME NOW", 0x12345678);
  EXPECT_EQ(std::string(block.data() + kScrambledPrefix, 15).find("CODE"), std::string::npos);
  char* text = decryptMessage(block.data());
  // The text is unscrambled in place and the result points into the caller's block, so it is valid
  // only as long as the block is.
  EXPECT_EQ(text, block.data() + kScrambledPrefix);
  EXPECT_STREQ(text, "OPEN SESAME NOW");
  // Unscrambling is an XOR with a stream of masks, so applying it again would scramble the text
  // once more. The second call must recognise a finished block and leave it alone.
  EXPECT_STREQ(decryptMessage(block.data()), "OPEN SESAME NOW");  // already plain
}

TEST(ScrambledTextsDeathTest, DamagedBlocks) {
  std::vector<char> block = tools::scrambleMessage("text", 0xCAFEF00D);
  // Picking B when the byte is already A makes sure that the marker really changes.
  block[kScrambleMarker] = char(block[kScrambleMarker] == 'A' ? 'B' : 'A');
  EXPECT_DEATH(decryptMessage(block.data()), "decryptMessage - invalid initial mask value!");
  // The terminator comes after four characters, before the prefix is complete.
  char shortBlock[] = "0123";
  EXPECT_DEATH(decryptMessage(shortBlock), "decryptMessage - premature null terminator!");
  // A text whose every byte unscrambles to 1: no end in sight.
  std::vector<char> endless = tools::scrambleMessage("", 0x1);
  // Scrambling an empty text supplies a valid prefix for mask 1; the loop then writes the bytes
  // behind it. It must start from the same mask and step once per byte, or the bytes would not
  // decode to 1. The block has to reach beyond the point where decryptMessage gives up.
  endless.resize(kScrambledPrefix + 100001);
  uint32_t mask = 0x1;
  for (size_t i = kScrambledPrefix; i < endless.size(); i++, mask = nextScrambleMask(mask))
    endless[i] = char(uint8_t(mask >> 24) ^ 1);
  EXPECT_DEATH(decryptMessage(endless.data()), "decryptMessage - error decrypting text!");
}

}  // namespace
