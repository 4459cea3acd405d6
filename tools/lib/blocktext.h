// The pieces of an actor's property block as the game's own save writes them: one value a line,
// tab-indented, its key as a comment; and the base properties every block starts with.
#pragma once

#include <clocale>
#include <string>

namespace tools {

// Numbers with "%g" in the C locale, whatever the tool's own, while one lives.
class CCNumbers {
 public:
  CCNumbers() : saved_(setlocale(LC_NUMERIC, nullptr)) { setlocale(LC_NUMERIC, "C"); }
  ~CCNumbers() { setlocale(LC_NUMERIC, saved_.c_str()); }
  CCNumbers(const CCNumbers&) = delete;
  CCNumbers& operator=(const CCNumbers&) = delete;

 private:
  std::string saved_;
};

std::string blockNumber(float v);
std::string blockLine(const std::string& value, const char* description);
std::string blockQuoted(const std::string& text);
// An actor pointer's line: the name in quotes, "(none)" for none.
std::string actorPointerLine(const std::string& name, const char* description);
// "{ <class> "<name>"" and the base properties: location, orientation turned by heading, enabled,
// no group, not self-lit, nothing attached.
std::string blockHeader(const std::string& className, const std::string& name, float x, float y, float z,
                        float heading);

}  // namespace tools
