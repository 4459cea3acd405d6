/*
 * Joins the parts of a mission file into one text: header, class list, actor names, actor blocks
 * and, from version 10 on, the hero.
 */
#include "tools/lib/missionwriter.h"

namespace tools {

std::string buildMissionText(const SMissionFile& m) {
  std::string out;
  out += "// mission version, actor version\n";
  out += std::to_string(m.version) + "," + std::to_string(m.actorFormat) + "\n";
  out += "// Root name of mission\n";
  out += m.rootName + "\n";
  out += "// setName\n";
  // Only versions 7 and 8 have this extra line before the set name.
  if (m.version == 7 || m.version == 8) out += "1\n";
  out += m.setName + "\n";
  out += "// actorTypeList\n";
  out += std::to_string(m.classes.size()) + "\n";
  for (const SMissionClass& c : m.classes) out += c.name + " " + std::to_string(c.version) + "\n";
  out += "// actor count\n";
  out += std::to_string(m.actors.size()) + "\n";
  out += "// actor name list\n";
  for (const SMissionActor& a : m.actors) out += a.className + " \"" + a.name + "\"\n";
  out += "// actor data list\n";
  // Same order as the name list, so the nth block belongs to the nth name. Blocks are added
  // untouched and must bring their own line feeds.
  for (const SMissionActor& a : m.actors) out += a.block;
  if (m.version >= 10) {
    out += "// hero name\n";
    out += "\"" + (m.hero.empty() ? std::string("(none)") : m.hero) + "\"\t\t// gLocalHero\n";
  }
  return out;
}

}  // namespace tools
