/*
 * Turns script source into the compiled binary, and speech records into comma-separated text.
 * Source goes through compileScriptSource, which pairs each kept statement with its source line
 * number, then through buildScriptBinary, which lays the pairs out as a text table and a number
 * table in the same order. The database side checks each record before adding it, and a single bad
 * record keeps the file from being written.
 */
#include "tools/lib/scriptwriter.h"

#include "tools/lib/bytewriter.h"
#include "tools/lib/files.h"

namespace tools {

namespace scriptwriter {

std::string trimmed(const std::string& s) {
  size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = s.find_last_not_of(" \t\r");
  // Both positions are inclusive, hence the + 1: "  go\r" gives first 2, last 3 and length 2.
  return s.substr(first, last - first + 1);
}

}  // namespace scriptwriter

std::vector<SScriptSourceLine> compileScriptSource(const std::string& source) {
  std::vector<SScriptSourceLine> lines;
  size_t start = 0;
  // The number advances for dropped lines too, so it stays true to the source. For "a\n" the loop
  // runs again at start 2, finds an empty text and ends at start 3.
  for (int32_t number = 1; start <= source.size(); number++) {
    size_t end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    std::string text = scriptwriter::trimmed(source.substr(start, end - start));
    if (!text.empty() && text.compare(0, 2, "//") != 0) lines.push_back({number, text});
    start = end + 1;
  }
  return lines;
}

std::vector<uint8_t> buildScriptBinary(const std::vector<SScriptSourceLine>& lines, int32_t version) {
  std::vector<uint8_t> bytes;
  SByteWriter w{&bytes};
  int32_t size = 0;
  // The + 1 counts each terminator, matching the raw writes below: "ab" and "c" give 5.
  for (const SScriptSourceLine& line : lines) size += int32_t(line.text.size()) + 1;
  w.i32(version);
  w.i32(int32_t(lines.size()));
  w.i32(size);
  for (const SScriptSourceLine& line : lines) w.raw(line.text.c_str(), line.text.size() + 1);
  for (const SScriptSourceLine& line : lines) w.i32(line.lineNumber);
  return bytes;
}

bool writeScript(const std::string& path, const std::string& source, std::string* error) {
  return writeBuiltFile(path, buildScriptBinary(compileScriptSource(source)), error);
}

bool buildScriptDatabase(const std::vector<SScriptDbRecord>& records, std::string* out, std::string* error) {
  // After a failure, out still holds the records added before the bad one.
  out->clear();
  for (const SScriptDbRecord& r : records) {
    if (r.tag.find_first_of(",\n\r") != std::string::npos || r.speaker.find_first_of(",\n\r") != std::string::npos)
      return fail(error, "a comma or line end in the tag or speaker of '" + r.tag + "'");
    if (r.text.find_first_of("\n\r") != std::string::npos) return fail(error, "a line end in the text of '" + r.tag + "'");
    if (r.tag.size() >= 60) return fail(error, "tag '" + r.tag + "' is longer than 59 characters");
    if (r.speaker.size() >= 32) return fail(error, "speaker '" + r.speaker + "' is longer than 31 characters");
    *out += r.tag + "," + r.speaker + "," + r.text + "\n";
  }
  return true;
}

bool writeScriptDatabase(const std::string& path, const std::vector<SScriptDbRecord>& records, std::string* error) {
  std::string text;
  if (!buildScriptDatabase(records, &text, error)) return false;
  if (!writeFile(path, text)) return fail(error, "cannot write " + path);
  return true;
}

}  // namespace tools
