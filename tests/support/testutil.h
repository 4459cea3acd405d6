// Shared test fixtures: temporary folders and running the built programs.
#pragma once

#include <string>

namespace testutil {

// A fresh folder under the system's temporary folder, removed with its contents on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sets an environment variable (removes it, given null) while it lives; the old value comes back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_, old_;
  bool had_;
};

// A case's text as a test name GoogleTest accepts and a filter can pick out: each run of letters
// and digits capitalised and joined ("a box 32 high" gives "ABox32High"), apostrophes dropped.
std::string caseName(const char* text);

std::string readText(const std::string& path);
bool fileExists(const std::string& path);

struct RunResult {
  int exitCode;        // -1 when the program did not exit normally
  std::string output;  // standard output (the debug log)
};
// Runs `command` through the shell in `folder`, with `env` ("A=1 B=2") prepended.
RunResult run(const std::string& folder, const std::string& command, const std::string& env = "");

// The program installGame copies: the game as it ships, or the game with the level watch, whose
// debug log adds the reports of what the demo's props, weapons and creatures did in each level
// and whose headless runs keep the watch's pictures.
enum class Program { Game, Watch };
// Builds the demo data tree in the folder, copies the chosen program into it (its program folder)
// as ./quelmar and returns the copy's path.
std::string installGame(const std::string& folder, Program program = Program::Game);
// Writes menu_keys.txt into an installed game's folder: the demo input script's menu part, from
// the title to the level's first frame, after which nothing drives the game. Aborts when the
// demo script has no level line.
void writeMenuKeys(const std::string& folder);

}  // namespace testutil
