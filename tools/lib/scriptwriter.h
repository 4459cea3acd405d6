// Writes mission scripts: the compiled .scb (a small compiler from script source text) and the
// localized text database that goes with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct SScriptSourceLine {
  int32_t lineNumber;  // 1-based, in the source
  std::string text;
};

// One statement a line: lines are trimmed, blank lines and "//" comment lines dropped.
std::vector<SScriptSourceLine> compileScriptSource(const std::string& source);

// The .scb bytes: version, line count, text size, the texts with their terminators, the line
// numbers. A text holding a zero byte would split its line; callers building bad files on purpose
// patch the bytes afterwards.
std::vector<uint8_t> buildScriptBinary(const std::vector<SScriptSourceLine>& lines, int32_t version = 1);
bool writeScript(const std::string& path, const std::string& source, std::string* error = nullptr);

struct SScriptDbRecord {
  std::string tag;  // at most 59 characters, may carry a folder and an extension
  std::string speaker;
  std::string text;
};

// "tag,speaker,text" a line. False, with the reason, when a field cannot be written: a comma in
// the tag or the speaker, a line end anywhere, a tag of 60 or a speaker of 32 characters or more.
bool buildScriptDatabase(const std::vector<SScriptDbRecord>& records, std::string* out, std::string* error = nullptr);
bool writeScriptDatabase(const std::string& path, const std::vector<SScriptDbRecord>& records,
                         std::string* error = nullptr);

}  // namespace tools
