/*
 * Produces message tables as quoted text and single messages as scrambled blocks. A table passes
 * each text through quote(), which escapes what it can and refuses the rest, and the first refusal
 * ends the whole build. Writing to disk is a thin layer over building in memory.
 */
#include "tools/lib/msglist.h"

#include <cstdio>

#include "engine/base/newmsg.h"
#include "tools/lib/files.h"

namespace tools {

namespace {

// Appends to *out and may leave an unfinished piece there on failure, so callers pass a scratch
// string.
bool quote(const std::string& text, std::string* out, std::string* error) {
  *out += '"';
  for (char c : text) {
    switch (c) {
      case '\n': *out += "\\n"; break;
      case '\t': *out += "\\t"; break;
      case '\\': *out += "\\\\"; break;
      case '"':
        if (error) *error = "a double quote cannot be written: " + text;
        return false;
      default:
        // The cast matters where char is signed: bytes from 128 up, as in double-byte text, would
        // otherwise be negative and be refused.
        if (uint8_t(c) < 32) {
          if (error) *error = "a control character cannot be written: " + text;
          return false;
        }
        *out += c;
    }
  }
  *out += '"';
  return true;
}

}  // namespace

// *out is set only when every text was accepted; on failure it keeps its old content.
bool buildMessageList(const std::vector<SMessagePair>& pairs, std::string* out, bool doubleByte,
                      const std::string& font, std::string* error) {
  std::string text = "// Message list\r\n0\r\n// Double-byte characters\r\n";
  text += doubleByte ? "1\r\n" : "0\r\n";
  text += "// Font\r\n";
  if (!quote(font, &text, error)) return false;
  text += "\r\n";
  for (const SMessagePair& pair : pairs) {
    if (!quote(pair.key, &text, error)) return false;
    text += ", ";
    if (!quote(pair.translation, &text, error)) return false;
    text += "\r\n";
  }
  *out = text;
  return true;
}

bool writeMessageList(const std::string& path, const std::vector<SMessagePair>& pairs, bool doubleByte,
                      const std::string& font, std::string* error) {
  std::string text;
  if (!buildMessageList(pairs, &text, doubleByte, font, error)) return false;
  if (writeFile(path, text)) return true;
  if (error) *error = "cannot write " + path;
  return false;
}

// The block starts with a prefix of dots that carries the mask as eight hex digits and a marker
// derived from it; the scrambled text follows.
std::vector<char> scrambleMessage(const std::string& text, uint32_t mask) {
  std::vector<char> block(kScrambledPrefix, '.');
  char digits[9];
  snprintf(digits, sizeof digits, "%08X", mask);
  for (int i = 0; i < 8; i++) block[size_t(i)] = digits[i];
  block[kScrambleMarker] = scrambleMarker(mask);
  uint32_t m = mask;
  // Runs one step past the text so that its closing zero is scrambled too. Each byte is combined
  // with the mask's top byte: under mask 12345678, 'A' (41) becomes 53. The mask then moves on.
  for (size_t i = 0; i <= text.size(); i++, m = nextScrambleMask(m)) {
    uint8_t plain = i < text.size() ? uint8_t(text[i]) : 0;
    block.push_back(char(plain ^ uint8_t(m >> 24)));
  }
  return block;
}

}  // namespace tools
