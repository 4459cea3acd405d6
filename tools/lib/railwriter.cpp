/*
 * Builds the text block of one rail: a header, one line per property in a fixed order, the bare
 * point lines straight after their count, and a closing line that repeats the name.
 */
#include "tools/lib/railwriter.h"

#include "tools/lib/blocktext.h"

namespace tools {

std::string buildRailBlock(const SRailBlock& r) {
  std::string out = blockHeader("CRail", r.name, r.x, r.y, r.z, 0);
  out += blockLine(std::to_string(r.type), "type");
  // With three points, a pointCount of -1 writes 3; 0 or 5 is written as given, and all three
  // point lines still follow.
  out += blockLine(std::to_string(r.pointCount < 0 ? int(r.points.size()) : r.pointCount), "pointCount");
  // The points carry no key comment.
  for (const CVector& p : r.points) {
    out += '\t';
    out += blockNumber(p.x);
    out += ',';
    out += blockNumber(p.y);
    out += ',';
    out += blockNumber(p.z);
    out += '\n';
  }
  out += blockLine(blockNumber(r.friction), "friction");
  out += blockLine(blockNumber(r.spiralRadius), "spiralRadius");
  out += blockLine(blockNumber(r.spiralUnitHeight), "spiralUnitHeight");
  out += blockLine(blockNumber(r.spiralUnitCount), "spiralUnitCount");
  out += blockLine(std::to_string(r.spiralClockwise), "spiralClockwise");
  out += blockLine(blockNumber(r.splineTension), "splineTension");
  out += blockLine("0", "renderMe");
  out += blockLine(std::to_string(r.interactType), "interactType");
  out += "} CRail " + blockQuoted(r.name) + "\n";
  return out;
}

}  // namespace tools
