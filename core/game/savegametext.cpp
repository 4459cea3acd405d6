// The save data's text: writing version 4 and reading versions 1 to 4. Lines are read whole and
// each number must be a plain decimal, so a damaged file is refused rather than half taken.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/game/game.h"
#include "core/game/savegame.h"
#include "core/state/eventlist.h"
#include "core/state/score.h"
#include "engine/base/cnumbers.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/math/random.h"

namespace savetext {

constexpr int kVersion = kSaveGameVersion;
constexpr int kLineCapacity = 128;
constexpr int kHeaderLetters = 20;
constexpr int kV3LinesBeforeCheats = 10;

// "%g" in the C locale whatever the process's locale is.
void formatReal(char (&out)[40], float value) { formatC(out, sizeof out, "%g", double(value)); }

// Reads the text one line at a time and counts the lines, for the warning.
class CLineReader {
 public:
  explicit CLineReader(CInStream* stream) : stream_(stream) {}

  // The next line without its end; false at the end of the data or when the line is longer
  // than the buffer holds.
  bool next() {
    line_++;
    int length = 0, c;
    bool any = false;
    while ((c = stream_->getChar()) >= 0 && c != '\n') {
      any = true;
      if (length >= kLineCapacity - 1) {
        tooLong_ = true;
        continue;
      }
      text_[length++] = char(c);
    }
    if (length > 0 && text_[length - 1] == '\r') length--;
    text_[length] = 0;
    bool ok = (any || c == '\n') && !tooLong_;
    tooLong_ = false;
    return ok;
  }
  bool skip() { return next(); }
  const char* text() const { return text_; }
  int line() const { return line_; }

 private:
  CInStream* stream_;
  char text_[kLineCapacity] = {};
  int line_ = 0;
  bool tooLong_ = false;
};

const char* skipSpaces(const char* p) {
  while (*p == ' ' || *p == '\t') p++;
  return p;
}

// After a number: blanks may end the line, but a separator follows the number directly, as
// a formatted read stops at the first blank and then misses the separator.
const char* skipTrailing(const char* p, char end) { return end ? p : skipSpaces(p); }

// One integer field: optional sign and digits after any blanks, ending at `end` or, after any
// blanks, at the line's end. Returns the position after the field, or null.
const char* parseInt(const char* p, char end, int32_t* out) {
  p = skipSpaces(p);
  const char* start = p;
  if (*p == '+' || *p == '-') p++;
  if (*p < '0' || *p > '9') return nullptr;
  while (*p >= '0' && *p <= '9') p++;
  char digits[24];
  if (p - start >= int(sizeof digits)) return nullptr;
  memcpy(digits, start, size_t(p - start));
  digits[p - start] = 0;
  long long value = strtoll(digits, nullptr, 10);
  if (value < INT32_MIN || value > INT32_MAX) return nullptr;
  p = skipTrailing(p, end);
  if (*p != end) return nullptr;
  *out = int32_t(value);
  return end ? p + 1 : p;
}

// One real field: a decimal with an optional fraction and exponent, finite.
const char* parseReal(const char* p, char end, float* out) {
  p = skipSpaces(p);
  const char* start = p;
  if (*p == '+' || *p == '-') p++;
  int digits = 0;
  while (*p >= '0' && *p <= '9') p++, digits++;
  if (*p == '.') {
    p++;
    while (*p >= '0' && *p <= '9') p++, digits++;
  }
  if (digits == 0) return nullptr;
  if (*p == 'e' || *p == 'E') {
    p++;
    if (*p == '+' || *p == '-') p++;
    if (*p < '0' || *p > '9') return nullptr;
    while (*p >= '0' && *p <= '9') p++;
  }
  char text[64];
  if (p - start >= int(sizeof text)) return nullptr;
  memcpy(text, start, size_t(p - start));
  text[p - start] = 0;
  double value = parseDoubleC(text);
  if (!std::isfinite(value) || std::fabs(value) > 3.4e38) return nullptr;
  p = skipTrailing(p, end);
  if (*p != end) return nullptr;
  *out = float(value);
  return end ? p + 1 : p;
}

bool readInt(CLineReader& in, int32_t* out) { return in.next() && parseInt(in.text(), 0, out); }
bool readReal(CLineReader& in, float* out) { return in.next() && parseReal(in.text(), 0, out); }

// The body of the reader, into a copy of the record; false at the first bad line.
bool readText(SSaveGame* save, CLineReader& in, uint32_t* cheats, bool* cheatsRead) {
  int32_t version = 0;
  if (!in.skip() || !in.skip() || !readInt(in, &version) || version < 1 || version > kVersion) return false;
  if (!in.skip() || !readReal(in, &save->gameplayTime)) return false;
  for (int i = 0; i < kSaveGameLevels; i++)
    if (!readInt(in, &save->levelScores[i])) return false;
  if (!in.skip()) return false;
  for (int i = 0; i < kSaveGameGuns; i++) {
    const char* p;
    if (!in.next() || !(p = parseInt(in.text(), ',', &save->weapons[i].ammoCount)) ||
        !parseInt(p, 0, &save->weapons[i].owned))
      return false;
  }
  if (!readInt(in, &save->weaponLevel)) return false;
  // More flags than the event list holds could never be restored.
  if (!in.skip() || !readInt(in, &save->gameFlagCount) || save->gameFlagCount < 0 ||
      save->gameFlagCount > kMaxGameFlags)
    return false;
  for (int i = 0; i < save->gameFlagCount; i++) {
    if (!in.next()) return false;
    size_t length = strlen(in.text());
    if (length == 0 || length >= size_t(kSaveGameFlagLength)) return false;
    memset(save->gameFlags[i], 0, kSaveGameFlagLength);
    memcpy(save->gameFlags[i], in.text(), length);
  }
  if (!in.skip() || !readInt(in, &save->difficulty)) return false;
  if (version < 2) return true;
  const char* p;
  if (!in.skip() || !in.next() || !(p = parseInt(in.text(), ',', &save->wideScreenFlag)) ||
      !parseReal(p, 0, &save->brightness))
    return false;
  if (!in.skip() || !in.next() || !(p = parseInt(in.text(), ',', &save->muteFlag)) ||
      !(p = parseReal(p, ',', &save->effectsVolume)) || !parseReal(p, 0, &save->musicVolume))
    return false;
  if (!in.skip() || !in.next() || !(p = parseInt(in.text(), ',', &save->vibration)) ||
      !(p = parseReal(p, ',', &save->aimSpeed)) || !parseInt(p, 0, &save->controllerScheme))
    return false;
  if (version != 3) return true;
  for (int i = 0; i < kV3LinesBeforeCheats; i++)
    if (!in.skip()) return false;
  if (!readInt(in, &save->unlockedCheats)) return false;
  *cheats = uint32_t(save->unlockedCheats);
  *cheatsRead = true;
  return true;
}

}  // namespace savetext

bool saveGameWrite(const SSaveGame* save, COutStream* stream) {
  using savetext::formatReal;
  char letters[savetext::kHeaderLetters + 1];
  for (int i = 0; i < savetext::kHeaderLetters; i++) letters[i] = char('a' + randomDraw() % 26);
  letters[savetext::kHeaderLetters] = 0;
  char a[40], b[40];
  bool ok = true;
  // Every line is checked: a stream that filled up must not pass for a whole text.
  auto put = [&](int result) { ok = ok && result >= 0; };
  put(writeFormatted(stream, "// Quelmar save game file.  %s\n", letters));
  put(writeFormatted(stream, "// version\n%d\n", savetext::kVersion));
  formatReal(a, save->gameplayTime);
  put(writeFormatted(stream, "// gameplay time\n%s\n", a));
  for (int i = 0; i < kSaveGameLevels; i++) put(writeFormatted(stream, "%d\n", gScore.getLevelScore(i)));
  put(writeFormatted(stream, "// weapon list: ammo count, max ammo\n"));
  for (int i = 0; i < kSaveGameGuns; i++)
    put(writeFormatted(stream, "%d, %d\n", save->weapons[i].ammoCount, save->weapons[i].owned));
  put(writeFormatted(stream, "%d\n", save->weaponLevel));
  int count = save->gameFlagCount < 0 ? 0 : save->gameFlagCount > kSaveGameMaxFlags ? kSaveGameMaxFlags : save->gameFlagCount;
  put(writeFormatted(stream, "// game flag count, list\n%d\n", count));
  for (int i = 0; i < count; i++)
    put(writeFormatted(stream, "%.*s\n", kSaveGameFlagLength - 1, save->gameFlags[i]));
  put(writeFormatted(stream, "// difficulty\n%d\n", save->difficulty));
  formatReal(a, save->brightness);
  put(writeFormatted(stream, "// wideScreenFlag,brightness\n%d,%s\n", save->wideScreenFlag, a));
  formatReal(a, save->effectsVolume);
  formatReal(b, save->musicVolume);
  put(writeFormatted(stream, "// muteFlag,effectsVolume,musicVolume\n%d,%s,%s\n", save->muteFlag, a, b));
  formatReal(a, save->aimSpeed);
  put(writeFormatted(stream, "// vibration,aimSpeed,controllerScheme\n%d,%s,%d\n", save->vibration, a,
                     save->controllerScheme));
  put(writeFormatted(stream, "%d\n", int32_t(gGame.unlockedCheats)));
  return ok;
}

bool saveGameRead(SSaveGame* save, CInStream* stream) {
  // Read into a copy: a damaged text changes neither the record nor the score keeper.
  SSaveGame copy = *save;
  savetext::CLineReader in(stream);
  uint32_t cheats = 0;
  bool cheatsRead = false;
  if (!savetext::readText(&copy, in, &cheats, &cheatsRead)) {
    debugPrintf("SAVEGAME: **WARNING** bad save data, line %d\n", in.line());
    return false;
  }
  *save = copy;
  gScore.resetAll();
  for (int i = 0; i < kSaveGameLevels; i++) gScore.recordLevelScore(save->levelScores[i], i);
  if (cheatsRead) gGame.unlockedCheats = cheats;
  return true;
}
