/*
 * Writes characters and hero placeholders as property text, choosing the lines by layout number. A
 * character goes out in one pass: header and hit points, the carry groups, the version-dependent
 * shared lines, then the creature part unless it is a hero, and the closing line. Since the
 * layouts differ in which lines exist as well as in their values, the order of the statements is
 * the format itself. Nothing is kept between calls; each helper returns text that its caller
 * appends.
 */
#include "tools/lib/characterwriter.h"

#include "tools/lib/blocktext.h"

namespace tools {

namespace characterwriter {

// Both ends are included: a range of 4 to 16 still holds at 16 and ends at 17.
bool within(int version, int first, int last) { return version >= first && version <= last; }

std::string vectorText(float x, float y, float z) { return blockNumber(x) + "," + blockNumber(y) + "," + blockNumber(z); }

// The group count comes before the groups, so an empty list still writes one line, a zero. Layouts
// 2 to 10 give two lines per group, the hand and the actor; from 11 on position and orientation
// make it four.
std::string carryLines(const SCharacterBlock& c) {
  std::string out = blockLine(std::to_string(c.carried.size()), "numCarryHands");
  for (const SCarryGroup& g : c.carried) {
    out += blockLine(std::to_string(g.hand), "carry hand");
    out += actorPointerLine(g.actor, "carry actor");
    if (c.version >= 11) {
      out += blockLine(vectorText(g.x, g.y, g.z), "carry pos");
      out += blockLine(vectorText(g.pitch, g.bank, g.heading), "carry orient");  // pitch, bank, heading
    }
  }
  return out;
}

// The part that heroes leave out. Layouts 1 to 17 mix extra keys in among the lasting ones, so
// each is written with a fixed value at its own place rather than gathered at the end; from 18 on
// they are gone.
std::string creatureLines(const SCharacterBlock& c) {
  const bool old = within(c.version, 1, 17);
  std::string out = blockLine(blockNumber(c.speed), "speed");
  out += blockLine(std::to_string(c.poolMe), "poolMe");
  out += blockLine(std::to_string(c.randomizeMe), "randomizeMe");
  out += actorPointerLine(c.scriptVictim, "scriptVictim");
  out += blockLine(blockQuoted(c.patrolNamePattern), "patrolNamePattern");
  out += blockLine(blockNumber(c.guardDistance), "guardDistance");
  out += blockLine(blockNumber(c.victimHeight), "victimHeight");
  out += actorPointerLine(c.victim, "victim");
  if (old) {
    out += blockLine("20", "smellDist");
    out += blockLine("0.3", "loquaciousness");
  }
  out += blockLine(blockNumber(c.evasiveness), "evasiveness");
  out += blockLine(blockNumber(c.courage), "courage");
  if (old) out += blockLine("0.5", "loyalty");
  out += blockLine(blockNumber(c.marksmanship), "marksmanship");
  out += blockLine(blockNumber(c.awareness), "awareness");
  out += blockLine(blockNumber(c.perception), "perception");
  out += actorPointerLine(c.ourPost, "ourPost");
  out += blockLine(blockNumber(c.intelligence), "intelligence");
  out += blockLine(blockNumber(c.aggression), "aggression");
  if (old) out += blockLine("0.5", "valor");
  out += blockLine(std::to_string(c.postModeFlag), "postModeFlag");
  if (old) out += blockLine("\"none\"", "postModeCond");
  out += blockLine(std::to_string(c.holdPosFlag), "holdPosFlag");
  if (old) {
    out += blockLine("\"none\"", "holdPosCond");
    out += blockLine("4", "largestPatrolPointIndex");
  }
  out += blockLine(std::to_string(c.currentPatrolPointIndex), "currentPatrolPointIndex");
  if (old) out += actorPointerLine("", "nextPatrolPoint");
  out += blockLine(std::to_string(c.spawnType), "spawnType");
  return out;
}

}  // namespace characterwriter

// Each condition is the span of layouts that hold the line. Layout 5, for example, writes hit
// points, carry groups, talkToMeEvent, the two grabbed lines, three bare zeros and sizeScale, then
// goes straight to the creature part. Layout 19 has none of the bounded spans, since the last of
// them end at 18.
std::string buildCharacterBlock(const SCharacterBlock& c) {
  const int v = c.version;
  std::string out = blockHeader(c.className, c.name, c.x, c.y, c.z, 0);
  out += blockLine(blockNumber(c.hitPoints), "hitPoints");
  if (v >= 2) out += characterwriter::carryLines(c);
  if (characterwriter::within(v, 3, 14)) out += blockLine("\"\"", "talkToMeEvent");
  if (characterwriter::within(v, 4, 15)) {
    out += actorPointerLine("", "grabbedBy");
    out += blockLine("0", "grabbedType");
  }
  // Three lines of an old record that later layouts dropped; readers skip them unread.
  if (characterwriter::within(v, 4, 16)) out += "\t0\n\t0\n\t0\n";
  if (v >= 5) out += blockLine(blockNumber(c.sizeScale), "sizeScale");
  if (characterwriter::within(v, 6, 12)) out += blockLine("1", "healthBarMode");
  if (characterwriter::within(v, 6, 14)) out += blockLine("\"\"", "descriptiveName");
  if (v >= 6) out += blockLine(blockNumber(c.maxHitPoints), "maxHitPoints");
  if (characterwriter::within(v, 7, 18)) out += blockLine("0", "spectralFlag");
  if (v >= 8) out += blockLine(std::to_string(c.invulnerableFlag), "invulnerableFlag");
  if (v >= 9) out += blockLine(std::to_string(c.etheralFlag), "etheralFlag");
  if (v >= 10) {
    out += actorPointerLine(c.scriptWalkDest, "scriptWalkDest");
    out += blockLine(blockNumber(c.scriptWalkDist), "scriptWalkDist");
    out += blockLine(blockNumber(c.scriptRunDist), "scriptRunDist");
    out += blockLine(blockNumber(c.scriptWalkTimer), "scriptWalkTimer");
    out += blockLine(std::to_string(c.scriptWalkState), "scriptWalkState");
    out += actorPointerLine(c.scriptDoorToOpen, "scriptDoorToOpen");
  }
  if (characterwriter::within(v, 12, 18)) out += actorPointerLine("", "whoIsControllingMe");
  if (v >= 14) out += blockLine(std::to_string(c.canInfest), "canInfest");
  // This must stay after canInfest, the last shared line, because a hero's block closes there.
  if (!c.hero) out += characterwriter::creatureLines(c);
  out += "} " + c.className + " " + blockQuoted(c.name) + "\n";
  return out;
}

// Layout 1 holds only the index after the header; 2, 3 and 4 each add one line after it, so an
// older block is a shorter run of the same lines.
std::string buildHeroPlaceholderBlock(const SHeroPlaceholderBlock& p) {
  std::string out = blockHeader("CHeroPlaceholder", p.name, p.x, p.y, p.z, p.heading);
  out += blockLine(std::to_string(p.index), "index");
  if (p.version >= 2) out += blockLine(blockQuoted(p.heroName), "heroName");
  if (p.version >= 3) out += "\t" + std::to_string(p.heroClass) + "\n";  // written without its key
  if (p.version >= 4) out += blockLine(std::to_string(p.heroType), "heroType");
  out += "} CHeroPlaceholder " + blockQuoted(p.name) + "\n";
  return out;
}

}  // namespace tools
