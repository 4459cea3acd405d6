/*
 * Cuts a key script at its "menu 1" lines and writes it out again with the stretch between the
 * first and the last of them repeated. The text is split into commands, the loop is picked and its
 * least length in frames gives the number of repeats, then finish joins the lines and notes where
 * each loop ends. This is done twice, once from the script's start and once from the loop's last
 * "menu 52". Neither result is touched until the checks have passed.
 */
#include "bench/soak/loopscript.h"

#include <cstdlib>
#include <sstream>

namespace soak {

namespace {

constexpr const char* kTitleMenu = "menu 1";
constexpr const char* kMainMenu = "menu 52";

std::vector<std::string> commandsOf(const std::string& script) {
  std::vector<std::string> commands;
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    // Trimming the carriage return too lets a script with CRLF line ends match the exact
    // comparisons below.
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    const size_t end = line.find_last_not_of(" \t\r");
    commands.push_back(line.substr(start, end - start + 1));
  }
  return commands;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The fewest frames a run of the commands can take: each wait its count, each key line one;
// menu and level lines may pass in the frame they start.
uint64_t leastFrames(const std::vector<std::string>& commands) {
  uint64_t frames = 0;
  for (const std::string& c : commands) {
    if (startsWith(c, "wait "))
      frames += strtoull(c.c_str() + 5, nullptr, 10);
    else if (!startsWith(c, "menu ") && c != "level")
      frames++;
  }
  return frames;
}

// Appends the loops and the ending; each loop's last command is noted.
void finish(std::vector<std::string> script, const std::vector<std::string>& loop, uint64_t repeats,
            const std::vector<std::string>& ending, SLoopScript* out) {
  for (uint64_t r = 0; r < repeats; r++) {
    script.insert(script.end(), loop.begin(), loop.end());
    // One command makes one line, so this index is also a line number in the text. Entries are
    // appended, so the caller sets the first one beforehand.
    out->loopEnds.push_back(script.size() - 1);
  }
  script.insert(script.end(), ending.begin(), ending.end());
  out->text.clear();
  for (const std::string& c : script) out->text += c + "\n";
}

}  // namespace

bool buildLoopScript(const std::string& demoScript, uint64_t frames, SLoopScript* out, SLoopScript* resume,
                     std::string* error) {
  const std::vector<std::string> commands = commandsOf(demoScript);
  size_t first = commands.size(), last = commands.size();
  for (size_t i = 0; i < commands.size(); i++) {
    if (commands[i] != kTitleMenu) continue;
    if (first == commands.size()) first = i;
    last = i;
  }
  if (first == commands.size() || first == last) {
    *error = "the demo's key script does not come back to the title (\"menu 1\" twice)";
    return false;
  }

  std::vector<std::string> loop;  // from the first title to the return, the shots left out
  // The opening title is left out and the closing one kept, so copies chain without doubling it:
  // "menu 1, menu 52, wait 30, menu 1" gives "menu 52, wait 30, menu 1".
  for (size_t i = first + 1; i <= last; i++)
    if (!startsWith(commands[i], "shot ")) loop.push_back(commands[i]);
  const uint64_t loopFrames = leastFrames(loop);
  // The repeat count below divides by this.
  if (loopFrames == 0) {
    *error = "the demo's campaign loop takes no frames";
    return false;
  }

  size_t mainMenu = loop.size();
  for (size_t i = 0; i < loop.size(); i++)
    if (loop[i] == kMainMenu) mainMenu = i;
  if (mainMenu == loop.size()) {
    *error = "the demo's campaign loop never comes back to the main menu (\"menu 52\")";
    return false;
  }

  // Rounded up, plus one spare: 100 frames with a 30-frame loop give 129 / 30 = 4, then 5 repeats.
  const uint64_t repeats = (frames + loopFrames - 1) / loopFrames + 1;
  const std::vector<std::string> ending(commands.begin() + ptrdiff_t(last) + 1, commands.end());
  // The first pass keeps its shots, so the index into the unfiltered commands holds.
  out->loopEnds.assign(1, last);
  finish(std::vector<std::string>(commands.begin(), commands.begin() + ptrdiff_t(last) + 1), loop, repeats, ending,
         out);
  const std::vector<std::string> rest(loop.begin() + ptrdiff_t(mainMenu), loop.end());
  resume->loopEnds.assign(1, rest.size() - 1);
  finish(rest, loop, repeats, ending, resume);
  return true;
}

}  // namespace soak
