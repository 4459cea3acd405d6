// The check that a played campaign's debug log reports no missing data, on a small log sample.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missingdatalog.h"

namespace {

// Runs a ten-line log sample through missingDataLines and compares the whole result, so a missed
// line, an extra one or a change of order fails. Six lines carry a sign; the other four do not,
// among them a warning about the disk, so the word warning alone is not enough.
TEST(MissingDataLog, FindsEachKindOfMissingDataAndNothingElse) {
  const std::string log =
      "Entering game loop...\n"
      "SOUND: **WARNING** No sound files found matching 'bodyhit-bullet?.wav'\n"
      "TEXTURE: Loading 'WHITE.TIF': 4x4 32-bit 2 miplevels\n"
      "**WARNING** CWeapContainer 'canister01' - model has no part 'piece07'\n"
      "**WARNING** You are hitting the disk syncronously\n"
      "WARNING: Can't find the closest path point that I can walk to dest (65 0.0 4.0) - pathfinding failed\n"
      "(the line \"COrvexMission::load - Unable to find file 'x.pkg'\" came 3 more times within a second)\n"
      "HERO: hero dies (type 0)\n"
      "CEffect::load - Can't open : sparks.fx\n"
      "Msg: Can't load texture 01_airlock_port_map_left.tif: File not found";  // no newline at the end
  // Lines come back with their own capitals, since only a lowered copy is searched; the folded
  // line keeps its wrapper and count.
  const std::vector<std::string> expected = {
      "SOUND: **WARNING** No sound files found matching 'bodyhit-bullet?.wav'",
      "**WARNING** CWeapContainer 'canister01' - model has no part 'piece07'",
      "WARNING: Can't find the closest path point that I can walk to dest (65 0.0 4.0) - pathfinding failed",
      "(the line \"COrvexMission::load - Unable to find file 'x.pkg'\" came 3 more times within a second)",
      "CEffect::load - Can't open : sparks.fx",
      "Msg: Can't load texture 01_airlock_port_map_left.tif: File not found"};
  EXPECT_EQ(missingdata::missingDataLines(log), expected);
  // A log without signs gives an empty list.
  EXPECT_TRUE(missingdata::missingDataLines("Entering game loop...\nHERO: hero dies (type 0)\n").empty());
}

}  // namespace
