/*
 * Builds the text of a spring definition in one string: the version and spring count, the spring
 * lines, then from version 6 on the count and lines of the collide bones. The counts come from the
 * vectors' sizes, so they match the lines that follow.
 */
#include "tools/lib/springwriter.h"

#include <cstdio>

#include "tools/lib/blocktext.h"

namespace tools {

std::string springDefinitionText(const SSpringDefinition& d) {
  // Set up before the first snprintf: %g takes its decimal point from the locale, and a decimal
  // comma would read as one more field separator.
  CCNumbers cNumbers;
  char line[256];
  std::string t = "version\n" + std::to_string(d.version) + "\nsprings\n" + std::to_string(d.springs.size()) +
                  "\nspring list\n";
  for (size_t i = 0; i < d.springs.size(); i++) {
    const SSpringLine& s = d.springs[i];
    if (d.version >= 2) t += "spring " + std::to_string(i) + "\n";
    double st = s.stiffness, dm = s.damping, g = s.gravity, in = s.inertia;
    double x = s.restOffset.x, y = s.restOffset.y, z = s.restOffset.z;
    // Fields are told apart by position alone. Version 5 puts inertia before the rest offset, and
    // version 6 puts collide between the two. A default spring in version 3 reads 0,500,0.99,32.
    switch (d.version) {
      case 1:
      case 2:
        snprintf(line, sizeof line, "%d,%g,%g\n", s.bone, st, dm);
        break;
      case 3:
        snprintf(line, sizeof line, "%d,%g,%g,%g\n", s.bone, st, dm, g);
        break;
      case 4:
        snprintf(line, sizeof line, "%d,%g,%g,%g,%g,%g,%g\n", s.bone, st, dm, g, x, y, z);
        break;
      case 5:
        snprintf(line, sizeof line, "%d,%g,%g,%g,%g,%g,%g,%g\n", s.bone, st, dm, g, in, x, y, z);
        break;
      case 6:
        snprintf(line, sizeof line, "%d,%g,%g,%g,%g,%d,%g,%g,%g\n", s.bone, st, dm, g, in, s.collide, x, y, z);
        break;
      default:
        snprintf(line, sizeof line, "%d,%g,%g,%g,%g,%d,%g,%g,%g,0\n", s.bone, st, dm, g, in, s.collide, x, y, z);
    }
    t += line;
  }
  if (d.version >= 6) {
    t += "collide bones\n" + std::to_string(d.collideBones.size()) + "\n";
    for (const SCollideLine& c : d.collideBones) {
      snprintf(line, sizeof line, "\"%s\",%g,%g, %g,%g,%g, %g,%g,%g, %g\n", c.name.c_str(), double(c.radiusX),
               double(c.radiusY), double(c.offset.x), double(c.offset.y), double(c.offset.z), double(c.pitch),
               double(c.bank), double(c.heading), double(c.lengthOverride));
      t += line;
    }
  }
  return t;
}

}  // namespace tools
