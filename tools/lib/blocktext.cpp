/*
 * Builds the text of property blocks from small string pieces: values become text first and are
 * then wrapped into tab-indented lines, while blockHeader opens a block whose closing line its
 * caller must add.
 */
#include "tools/lib/blocktext.h"

#include <cstdio>

namespace tools {

std::string blockNumber(float v) {
  // Must live until snprintf is done: with a decimal comma, 1.5 would print as 1,5 and look like
  // two fields of a vector. "%g" keeps six significant digits, so 1234567 becomes 1.23457e+06.
  CCNumbers c;
  char text[32];
  snprintf(text, sizeof text, "%g", double(v));
  return text;
}

std::string blockLine(const std::string& value, const char* description) {
  return "\t" + value + "    // " + description + "\n";
}

std::string blockQuoted(const std::string& text) { return "\"" + text + "\""; }

std::string actorPointerLine(const std::string& name, const char* description) {
  // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) of a literal put before a temporary.
  std::string line = "\t";
  line += blockQuoted(name.empty() ? "(none)" : name);
  line += "\t\t// ";
  line += description;
  line += "\n";
  return line;
}

std::string blockHeader(const std::string& className, const std::string& name, float x, float y, float z,
                        float heading) {
  std::string out = "{ " + className + " " + blockQuoted(name) + "\n";
  out += blockLine("0," + blockNumber(x) + "," + blockNumber(y) + "," + blockNumber(z), "location");
  out += blockLine("0,0," + blockNumber(heading), "orient");  // pitch, bank, heading
  out += blockLine("1", "enabled");
  out += blockLine("\"\"", "group");
  out += blockLine("0", "selfIlluminated");
  out += blockLine("0", "attachCount");
  return out;
}

}  // namespace tools
