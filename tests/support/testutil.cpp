/*
 * Helpers for tests that need scratch folders, changed environment variables or a run of the built
 * programs. installGame fills a folder by running the demo builder through run and then copies the
 * game in, and writeMenuKeys needs the input script that this leaves there. run goes through the
 * shell, catching both output streams in files that it reads back and deletes. Setup that cannot
 * succeed aborts the process rather than letting a test go on with half a folder.
 */
#include "testutil.h"

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testutil {

std::string caseName(const char* text) {
  std::string name;
  bool wordStart = true;
  for (const char* p = text; *p; p++) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\'') continue;  // "item's" stays one word
    if (!std::isalnum(c)) {
      wordStart = true;
      continue;
    }
    // Only the first character of a word is changed, so capitals further in stay as they are.
    name += wordStart ? char(std::toupper(c)) : char(c);
    wordStart = false;
  }
  return name;
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quelmar-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
  // afterwards.
  if (!mkdtemp(pattern.data())) abort();
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code form does not throw on a file system error, which would end the process if it
  // left a destructor.
  std::filesystem::remove_all(path_, ec);
}

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name) {
  const char* old = getenv(name);
  // Kept apart from the value, so a variable that was set but empty is not removed at the end.
  had_ = old != nullptr;
  if (old) old_ = old;
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedVariable::~ScopedVariable() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

namespace {

// The sanitizers' own lines of a run's standard error (their reports and summaries).
std::string sanitizerLines(const std::string& errors) {
  std::string kept;
  std::istringstream in(errors);
  for (std::string line; std::getline(in, line);)
    if (line.find("Sanitizer") != std::string::npos || line.find("Tracer caught signal") != std::string::npos)
      kept += line + "\n";
  return kept;
}

RunResult runOnce(const std::string& folder, const std::string& command, const std::string& env,
                  std::string* errors) {
  const std::string out = folder + "/.run-output", err = folder + "/.run-errors";
  // The folder stands in single quotes, so its path must hold none. It must also be absolute, as
  // the output paths are opened after the cd. env and command are unquoted, for the shell to split
  // into words.
  const std::string full = "cd '" + folder + "' && env " + env + " " + command + " >'" + out + "' 2>'" + err + "'";
  const int status = std::system(full.c_str());
  RunResult r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.output = readText(out);
  *errors = readText(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return r;
}

}  // namespace

RunResult run(const std::string& folder, const std::string& command, const std::string& env) {
  std::string errors;
  RunResult r = runOnce(folder, command, env, &errors);
  // LeakSanitizer's own tracer now and then crashes while it stops the program's threads at exit;
  // only then is the run made once more.
  if (r.exitCode != 0 && errors.find("LeakSanitizer has encountered a fatal error") != std::string::npos)
    r = runOnce(folder, command, env, &errors);
  // A failed run shows what the sanitizers said beside its debug log.
  if (r.exitCode != 0) r.output += sanitizerLines(errors);
  return r;
}

std::string installGame(const std::string& folder, Program program) {
  // The program needs its data beside it: the demo tree (settings folder, pods, texts).
  RunResult demo = run(folder, std::string(MKDEMO_EXE) + " .");
  if (demo.exitCode != 0) abort();
  std::string dest = folder + "/quelmar";
  const char* built = program == Program::Watch ? QUELMAR_WATCH_EXE : QUELMAR_EXE;
  // Overwriting lets a second install in the same folder replace the program instead of throwing.
  std::filesystem::copy_file(built, dest, std::filesystem::copy_options::overwrite_existing);
  return dest;
}

void writeMenuKeys(const std::string& folder) {
  const std::string script = readText(folder + "/demo_input.txt");
  const size_t level = script.find("\nlevel\n");
  if (level == std::string::npos) abort();
  // The text matched is 7 characters long, so a match at 120 keeps the first 127, level line and
  // its newline included.
  std::ofstream(folder + "/menu_keys.txt", std::ios::binary) << script.substr(0, level + 7);
}

}  // namespace testutil
