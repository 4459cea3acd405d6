// Writes translation tables (msglist.txt) and the program's scrambled text blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct SMessagePair {
  std::string key;  // the English text
  std::string translation;
};

// The file's text: the six header lines, then one quoted pair a line. False, with the reason,
// when a text cannot be written (a double quote, or a control character other than line feed
// and tab).
bool buildMessageList(const std::vector<SMessagePair>& pairs, std::string* out, bool doubleByte = false,
                      const std::string& font = "Arial", std::string* error = nullptr);
bool writeMessageList(const std::string& path, const std::vector<SMessagePair>& pairs, bool doubleByte = false,
                      const std::string& font = "Arial", std::string* error = nullptr);

// A scrambled block of the text, as decryptMessage reads it.
std::vector<char> scrambleMessage(const std::string& text, uint32_t mask);

}  // namespace tools
