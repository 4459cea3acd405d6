// Writes soft-body values: the set files (.sbs) that name one values list per soft-body state,
// and the values list files (versions 9 to 12), in the C locale.
#pragma once

#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace tools {

struct SSoftBodyEntry {
  std::string name;
  int boneIndex = 0;
  float targetStrength = 0, drag = 0, gravity = 32, damping = 0.99f;
  CVector boneVector{0, 0, 0}, targetVector{0, 0, 0};
  float radius = 0.2f, baseMass = 1, tipMass = 1, friction = 0.5f, airDrag = 0, accelerationFollow = 0;
  int tipSphere = 1, baseSphere = 0;
};

struct SSoftBodyValuesList {
  int version = 12;
  int tipSpheres = 1, baseSpheres = 1;
  float followRotation = 0;
  int accelerationResponse = 0, listFlag = 0;
  float listFactor = 0.6f;
  std::vector<SSoftBodyEntry> entries;
};

struct SSoftBodySetLine {
  std::string valuesFile;
  std::string listName;
};

// The values list file's text; each version carries only its own fields.
std::string softBodyValuesText(const SSoftBodyValuesList& list);
// The set file's text.
std::string softBodySetText(const std::vector<SSoftBodySetLine>& lines);

// Values for the demo hero's bones: a limp body ("dead"), a stiffer one ("hurt") and the
// default; targetStrength scales how hard bones hold their pose.
SSoftBodyValuesList heroSoftBodyValues(float targetStrength);

// The demo hero's lists, one per soft-body state (the first is the default): limp when dead,
// hanging loosely from a harpoon or a captor's grip, holding its pose a little when hurt, and
// firmly while it gets up.
struct SHeroSoftBodyList {
  const char* file;
  const char* name;
  float targetStrength;
};
inline constexpr SHeroSoftBodyList kHeroSoftBodyLists[] = {
    {"HERO.sbv", "default", 0.1f},         {"HERODEAD.sbv", "dead", 0},        {"HEROHURT.sbv", "hurt", 0.3f},
    {"HEROHARPOON.sbv", "harpoon", 0.15f}, {"HEROGRAB.sbv", "grabbed", 0.15f}, {"HEROGETUP.sbv", "getup", 0.5f}};

// Values for a demo creature's bones (the root, then boneCount bones on a ring around it, as
// the demo creature models lay them out at the scale size): one short limb a bone.
SSoftBodyValuesList creatureSoftBodyValues(int boneCount, float size, float targetStrength);

}  // namespace tools
