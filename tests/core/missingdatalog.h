// The lines of a played game's debug log that say its data lacks something: a file, a sample, a
// model part or a path graph where creatures walk. A played demo campaign's log holds none.
#pragma once

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace missingdata {

// Every line that reports missing data, in log order. A line the log folded into a count of its
// repeats ("(the line "..." came N more times within a second)") quotes it, and is found too.
inline std::vector<std::string> missingDataLines(const std::string& log) {
  // Lower case: the game words them "Can't open", "can't open" and "Unable to open" alike.
  static const char* const kSigns[] = {
      "unable to find", "unable to open", "unable to load",  // a mission, package, script or save
      "can't find", "can't open", "can't load",              // a file, texture, sample, part, bone, motion,
                                                             // or a path point where a creature walks
      "no sound files found matching",                       // a sample a sound reference names
      "model has no part",                                   // a part a prop looks up
      "outside of path graph", "no path graph",
  };
  std::vector<std::string> found;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    std::string lower = line;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* sign : kSigns)
      if (lower.find(sign) != std::string::npos) {
        found.push_back(line);
        break;
      }
  }
  return found;
}

}  // namespace missingdata
