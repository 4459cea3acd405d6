// Checking an entered cheat phrase: the cheat codes (kept scrambled, each unscrambled into a copy
// of its own for one comparison and wiped after), the developer code (compared by a keyed hash),
// the joke phrases, and the replies to praise and blame of the two company names.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/menus/cheatscreen.h"
#include "core/menus/menu.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/characters/character.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "engine/base/newmsg.h"

// Code i unlocks bit i.
const SCheatCode kCheatCodes[kCheatCodeCount] = {
    {"17F97A71F.............."
     "\x4D\x8A\xE7\xFD\x78\x8D\x5F\xD4\xC4\x1F\x89",
     34, 0},
    {"1E919495J.............."
     "\x48\x08\xE6\xCA\x8C\xAC\xA9\x9A\x1A\x01\x12\x7D\xA2\xF4",
     37, 1},
    {"6FDDDB3EM.............."
     "\x26\xEA\x2C\x33\x47\xD7\x08\x3D\x47\xAF\x95\x44\x69\x32\x59",
     38, 2},
    {"1F6C60F4U.............."
     "\x57\x3A\x4A\x99\xF3\x99\xBA\x99\xC8\xD1\x8A\x01",
     35, 3},
    {"00C748BES.............."
     "\x41\x86\x3D\xE2\xBB\x07\x21\x0F\x19\xEB\x01\x87",
     35, 4},
    {"BE447D01Z.............."
     "\xE9\x21\xAF\xC0\x14\x79\x56\x4C\xB5\x84\x28\xD5\x9A",
     36, 5},
    {"A7F52547T.............."
     "\xE5\x55\x84\x16\x5D\xE5\xE6\x64\x61\x41\x1A\x3D\xF1\x38\xB6\x2C\xEF",
     40, 6},
    {"9BE8908EO.............."
     "\xD7\xAB\x7E\xB5\x69\xD0\xF3\x7A\xBD\xFA\x17\xBF\x0A\xE6\x24\xB2",
     39, 7},
    {"5B1A3ABBH.............."
     "\x15\x43\x32\x3D\x06\xD7\xE1\x29\xEA\xD8\x12\x8A\xEA",
     36, 8},
    {"788EF604I.............."
     "\x2A\x17\x2D\x30\x0D\xF1\x6C\x0D\x27\x7D",
     33, 9},
    {"E1F09A30A.............."
     "\xA4\xE7\xB7\xC9\x17\xE1\xA5\x16\x7D\x87\xD0\x6B\x4B",
     36, 10},
    {"3DE77390W.............."
     "\x6E\xAA\xC5\x0D\x10\x06\x77\xCB\x5A\x15\x7A\xCB\xD4",
     36, 11},
};

namespace cheatcodes {

// The size of the stack copy in matchesCode, and so the largest block a code may have.
constexpr int32_t kLongestBlock = 128;
constexpr size_t kDeveloperCodeLength = 18;
// Hashed ahead of the phrase, so a change to this key or to keyedHash needs a new
// kDeveloperCodeHash, and a new phrase of another length needs kDeveloperCodeLength changed too.
constexpr const char kHashKey[] = "Quelmar cheat key 7";
constexpr uint64_t kDeveloperCodeHash = 0x6f7e89e93526b9e1ull;

struct SJoke {
  const char* phrase;
  const char* reply;
};
// Each phrase is compared whole with the entered words joined without spaces, so an entry must be
// spelled in capitals, without spaces, from at most four words of the list.
constexpr SJoke kJokes[] = {
    {"ROGERREADYFORVELOCITY", "You are go for launch."},
    {"FOXTROTUNIFORMCHARLIEECHO", "Wow, that's alot of typing effort just to drop an F-bomb!"},
    {"GODMODESTARTS", "God mode not-activated"},
    {"CHEATCODEPARTY", "Get him to tell you the cheat codes."},
    {"IAMLAZY", "COME ON!  You aren't even trying."},
};

// A reply to a company name: the text and the change to the hero's hit points.
struct SReply {
  const char* text;
  float health;
};
constexpr SReply kPublisherBlame = {"You're a dork.", -200.0f};
constexpr SReply kPublisherPraise = {"Yeah, we think so, too!", 10.0f};
constexpr SReply kMakerBlame = {"Shut up, punk!", -400.0f};
constexpr SReply kMakerPraise = {"Hey, thanks!", 15.0f};

// The text goes through "%s" so that a percent sign in it prints as itself; a message longer than
// menuMessage is cut.
void setMessage(const char* text) {
  snprintf(gMenuState.menuMessage, sizeof gMenuState.menuMessage, "%s", text);
}

// Stores the outcome and the message before the result menu is called, so both are in place by the
// time that menu can read them.
void answer(int32_t valid, const char* message) {
  gCheat.valid = valid;
  setMessage(message);
  callMenu(EMenuId::kCheatResult);
}

// Unscrambles a copy of the code, compares and wipes the copy; the table stays scrambled.
bool matchesCode(const SCheatCode& code, const char* text) {
  // The upper bound keeps the memcpy below inside the copy, and the lower one refuses a block with
  // nothing after its prefix. A refused block just counts as no match.
  if (code.size <= kScrambledPrefix || code.size > kLongestBlock) return false;
  char copy[kLongestBlock];
  memcpy(copy, code.block, size_t(code.size));
  // The result is kept in a variable because the copy must be wiped before the return.
  const bool same = strcmp(decryptMessage(copy), text) == 0;
  // A plain memset of a local about to go out of scope may be optimised away; explicit_bzero is
  // not.
  explicit_bzero(copy, sizeof copy);
  return same;
}

// 64-bit FNV-1a over the key and then the text, with the hash running on from one to the other.
// The closing zeros are not hashed. Bytes are read as unsigned because a negative char would be
// sign-extended and change the upper bits of the hash.
uint64_t keyedHash(const char* text) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (const char* part : {kHashKey, text})
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(part); *p; p++) {
      hash ^= *p;
      hash *= 0x100000001B3ull;
    }
  return hash;
}

// The length is tested first, so a phrase of any other length is turned down without being hashed.
bool isDeveloperCode(const char* text) {
  return strlen(text) == kDeveloperCodeLength && keyedHash(text) == kDeveloperCodeHash;
}

bool contains(const char* text, const char* part) { return strstr(text, part) != nullptr; }

// The reply to the phrase's praise or blame of a company, or null when it has none.
const SReply* companyReply(const char* text) {
  // Praise counts once however many of these words occur, and blame takes one away. A phrase with
  // both, such as COOL and LAZY, ends at 0 and gets no reply; LAZY alone gives -1. The search runs
  // over the joined letters, so a match may span two entered words.
  int praise = contains(text, "COOL") || contains(text, "GOOD") || contains(text, "KILLER") ? 1 : 0;
  if (contains(text, "DIE") || contains(text, "LAZY")) praise--;
  const bool publisher = contains(text, "OSTRIKA"), maker = contains(text, "MORVANT");
  // The two flags are equal when neither name occurs and also when both do; either way there is no
  // single company to answer for.
  if (publisher == maker || praise == 0) return nullptr;
  if (publisher) return praise < 0 ? &kPublisherBlame : &kPublisherPraise;
  return praise < 0 ? &kMakerBlame : &kMakerPraise;
}

}  // namespace cheatcodes

// The lower limit is applied last, so a reply can't take the hero below 1 point: 50 points with
// -200 gives 1, and 95 of 100 with +10 gives 100. Without a hero nothing changes.
void addHeroHealth(float amount) {
  CCharacter* hero = heroCharacter(0);
  if (!hero) return;
  float points = hero->hitPoints + amount;
  if (points > hero->maxHitPoints) points = hero->maxHitPoints;
  if (points < 1.0f) points = 1.0f;
  hero->hitPoints = points;
}

// Tries the cheat codes, the developer code, the jokes and the company replies in that order. The
// first match answers and returns, so one submission calls the result menu once.
void submitCheatPhrase() {
  using namespace cheatcodes;
  // The text lies in the shared gCheat.text, so nothing in the checks below may call
  // cheatWordsToText again before the last comparison.
  const char* text = cheatWordsToText(gCheat.words);
  for (int i = 0; i < kCheatCodeCount; i++) {
    // Read through gCheat.codes and not kCheatCodes, so a table put in its place needs
    // kCheatCodeCount entries as well.
    const SCheatCode& code = gCheat.codes[i];
    if (!matchesCode(code, text)) continue;
    const uint32_t bit = 1u << code.bit;
    // Read before the bit is set; afterwards every code would look already unlocked.
    const bool had = (gGameState.unlockedCheats & bit) != 0;
    gGameState.unlockedCheats |= bit;
    answer(1, translateMessage(had ? "Cheat already unlocked" : "Cheat unlocked!"));
    return;
  }
  if (isDeveloperCode(text)) {
    // Sets bits 0 to 11 at once, the value 0xFFF for twelve codes.
    gGameState.unlockedCheats = kAllCheatBits;
    gGameState.debugKeys = 1;
    answer(1, translateMessage("Game unlocked!"));
    return;
  }
  for (const SJoke& joke : kJokes) {
    if (strcmp(text, joke.phrase) != 0) continue;
    answer(0, joke.reply);
    return;
  }
  if (const SReply* reply = companyReply(text)) {
    addHeroHealth(reply->health);
    answer(0, reply->text);
    return;
  }
  answer(0, translateMessage("Cheat Invalid"));
}
