/*
 * Looks up a ground type's name and footstep code in one constant table, falling back to the
 * default for values out of range.
 */
#include "core/world/groundtypes.h"

namespace {

struct SGroundType {
  const char* name;
  const char* footstep;
};

// Indexed by the kGround values, so the rows must keep the order of that enum.
const SGroundType kGroundTypes[kGroundTypeCount] = {
    {"DEFAULT", "df"}, {"NONE", "no"},   {"CONCRETE", "ct"}, {"DIRT", "dt"},   {"GRASS", "dt"},
    {"METAL", "mt"},   {"WATER", "wt"},  {"WOOD", "wd"},     {"MARBLE", "mb"}, {"MUD", "dt"},
    {"CARPET", "cp"},  {"BLOOD", "bd"},  {"GLASS", "gl"},    {"GRAVEL", "gr"}, {"LEAVES", "dt"},
    {"BRICK", "df"},   {"FLESH", "dt"},  {"SNOW", "sn"},     {"RAIL", "ra"},
};

}  // namespace

// Type 0 takes the fallback, which equals its own row.
const char* getGroundFootstepCode(int32_t type) {
  return type >= 1 && type < kGroundTypeCount ? kGroundTypes[type].footstep : "df";
}

const char* getGroundTypeName(int32_t type) {
  return type >= 0 && type < kGroundTypeCount ? kGroundTypes[type].name : "DEFAULT";
}
