/*
 * Lays out a level map's calibration text from a filled structure, one "key value" line at a time.
 * The two helpers append to the same string, so the order of the calls is the order of the lines.
 */
#include "tools/lib/mapinfwriter.h"

#include <cstdio>

namespace tools {

namespace mapinfwriter {

// %g keeps six significant digits and drops trailing zeros: 154 is written as "154", 1234567 as
// "1.23457e+06".
void addFloat(std::string* text, const char* key, float value) {
  char line[96];
  snprintf(line, sizeof line, "%s %g\n", key, double(value));
  *text += line;
}

void addInt(std::string* text, const char* key, int value) {
  char line[96];
  snprintf(line, sizeof line, "%s %d\n", key, value);
  *text += line;
}

}  // namespace mapinfwriter

// The order of lines is part of the format, so a new or moved line shifts the ones after it.
std::string buildMapInf(const SMapInf& map) {
  using mapinfwriter::addFloat;
  using mapinfwriter::addInt;
  // The comment lines must not be blank: the reader's value lines swallow blank lines.
  std::string text;
  addFloat(&text, "pixxMin", map.pixxMin);
  addFloat(&text, "pixyMin", map.pixyMin);
  addFloat(&text, "pixxMax", map.pixxMax);
  addFloat(&text, "pixyMax", map.pixyMax);
  text += "// world extent\n";
  addFloat(&text, "worldXMax", map.worldXMax);
  addFloat(&text, "worldYMax", map.worldYMax);
  text += "// picture\n";
  addInt(&text, "xMaxRez", map.xMaxRez);
  addInt(&text, "yMaxRez", map.yMaxRez);
  addInt(&text, "baseTextureSize", map.baseTextureSize);
  text += "// cells below world 0\n";
  addInt(&text, "negativeLegoX", map.negativeLegoX);
  addInt(&text, "negativeLegoY", map.negativeLegoY);
  text += "// cells\n";
  addInt(&text, "legoX", map.legoX);
  addInt(&text, "legoY", map.legoY);
  return text;
}

}  // namespace tools
