// The level map's file: a fixed order of "key value" lines in groups, one ignored line between
// groups. A value counts only on its own line under its exact key (case matters).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/hud/levelmap.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

namespace levelmapinf {

// The key field is bounded by its buffer: a longer key is consumed whole and stored cut, so it
// never matches.
constexpr int kKeySize = 64;
constexpr int kLineSize = 256;
// Whole numbers beyond this are no map's; keeping them out keeps the cell sums in range.
constexpr int32_t kLargestCount = 1000000;

// The file being read and the value text of the line last read under its key, for the warnings.
const char* gFileName = "";
char gValueText[kLineSize] = "";

// A line under its own key whose value cannot be used: the value already held stays.
void refuse(const char* key) {
  debugPrintf("LEVELMAP: **WARNING** %s: '%s %s' refused, the map keeps its %s\n", gFileName, key, gValueText, key);
}

// Each value is read from its own line, so that a line that does not parse leaves only its own
// value alone and the lines after it still read in step. A line under another key is passed
// over in silence; one under the key whose value does not read is refused.
bool readValueLine(CInStream* stream, const char* format, const char* key, SScanArg value) {
  char line[kLineSize];
  const int length = readLine(stream, line, int(sizeof line));
  if (length <= 0) return false;
  char found[kKeySize] = "";
  CInStreamMemory text(line, int(strnlen(line, sizeof line)));
  const SScanArg args[] = {scanArg(found), value, SScanArg{}};
  const int fields = readFormattedList(&text, format, args, 2);
  if (fields < 1 || strcmp(found, key) != 0) return false;
  const char* at = strstr(line, key);
  const char* rest = at ? at + strlen(key) : "";
  while (*rest == ' ') rest++;
  snprintf(gValueText, sizeof gValueText, "%s", rest);
  if (fields == 2) return true;
  refuse(key);
  return false;
}

bool readFloat(CInStream* stream, const char* key, float* value) {
  float read = 0.0f;
  if (!readValueLine(stream, "%[^ ] %f", key, scanArg(&read))) return false;
  if (!std::isfinite(read)) {
    refuse(key);
    return false;
  }
  *value = read;
  return true;
}

bool readInt(CInStream* stream, const char* key, int32_t* value) {
  int read = 0;
  if (!readValueLine(stream, "%[^ ] %d", key, scanArg(&read))) return false;
  if (read < -kLargestCount || read > kLargestCount) {
    refuse(key);
    return false;
  }
  *value = read;
  return true;
}

// A value that would leave a divisor of the map's transforms at 0 or less keeps the default.
void readPositive(CInStream* stream, const char* key, float* value) {
  float read;
  if (!readFloat(stream, key, &read)) return;
  if (read > 0.0f) {
    *value = read;
    return;
  }
  refuse(key);
}
void readPositiveInt(CInStream* stream, const char* key, float* value) {
  int32_t read;
  if (!readInt(stream, key, &read)) return;
  if (read > 0) {
    *value = float(read);
    return;
  }
  refuse(key);
}

// The cell counts: legoX - 2 - negativeLegoX divides the world into cells.
void readCount(CInStream* stream, const char* key, int32_t negative, int32_t* count) {
  int32_t read;
  if (!readInt(stream, key, &read)) return;
  if (read > negative) {
    *count = read + 2;
    return;
  }
  refuse(key);
}

// An offset that leaves its count no cells gives up its value.
void holdOffset(int32_t count, const char* key, int32_t* negative) {
  if (count - 2 - *negative > 0) return;
  debugPrintf("LEVELMAP: **WARNING** %s: '%s %d' leaves no cells, the map takes 0\n", gFileName, key, *negative);
  *negative = 0;
}

}  // namespace levelmapinf

void CLevelMap::readCalibration(CInStream* stream, const char* fileName) {
  using namespace levelmapinf;
  gFileName = fileName ? fileName : "";
  readFloat(stream, "pixxMin", &pixxMin);
  readFloat(stream, "pixyMin", &pixyMin);
  readFloat(stream, "pixxMax", &pixxMax);
  readFloat(stream, "pixyMax", &pixyMax);
  skipLines(stream, 1);
  readPositive(stream, "worldXMax", &worldXMax);
  readPositive(stream, "worldYMax", &worldYMax);
  skipLines(stream, 1);
  readPositiveInt(stream, "xMaxRez", &xMaxRez);
  readPositiveInt(stream, "yMaxRez", &yMaxRez);
  readPositiveInt(stream, "baseTextureSize", &baseTextureSize);
  skipLines(stream, 1);
  readInt(stream, "negativeLegoX", &negativeLegoX);
  readInt(stream, "negativeLegoY", &negativeLegoY);
  skipLines(stream, 1);
  readCount(stream, "legoX", negativeLegoX, &legoX);
  readCount(stream, "legoY", negativeLegoY, &legoY);
  // Offsets too large for the counts they are left with give up their own value instead.
  holdOffset(legoX, "negativeLegoX", &negativeLegoX);
  holdOffset(legoY, "negativeLegoY", &negativeLegoY);
}
