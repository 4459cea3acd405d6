/*
 * Writes soft body value lists, and the set files that refer to them, as text, and builds
 * ready-made lists for the demo hero and for simple creatures. The two builders only fill entries;
 * softBodyValuesText then prints such a list, and its version decides which fields appear.
 * softBodySetText stands apart and prints file and list name pairs after their count.
 */
#include "tools/lib/softbodywriter.h"

#include <cstdio>

#include "tools/lib/blocktext.h"

namespace tools {

std::string softBodyValuesText(const SSoftBodyValuesList& l) {
  CCNumbers cNumbers;
  char line[512];
  std::string t = "soft body values\n" + std::to_string(l.version) + "\nentries\n" + std::to_string(l.entries.size()) +
                  "\nswitches\n";
  // Below version 10 the "switches" heading is followed directly by the entries, with no "bones"
  // heading. Version 10 prints two switches, 11 five, and 12 or later six.
  if (l.version >= 10) {
    if (l.version == 10)
      snprintf(line, sizeof line, "%d,%d\n", l.tipSpheres, l.baseSpheres);
    else if (l.version == 11)
      snprintf(line, sizeof line, "%d,%d,%g,%d,%d\n", l.tipSpheres, l.baseSpheres, double(l.followRotation),
               l.accelerationResponse, l.listFlag);
    else
      snprintf(line, sizeof line, "%d,%d,%g,%d,%d,%g\n", l.tipSpheres, l.baseSpheres, double(l.followRotation),
               l.accelerationResponse, l.listFlag, double(l.listFactor));
    t += line;
    t += "bones\n";
  }
  for (const SSoftBodyEntry& e : l.entries) {
    t += e.name + "\n";
    int n = snprintf(line, sizeof line, "%d,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g", e.boneIndex,
                     double(e.targetStrength), double(e.drag), double(e.gravity), double(e.damping),
                     double(e.boneVector.x), double(e.boneVector.y), double(e.boneVector.z), double(e.targetVector.x),
                     double(e.targetVector.y), double(e.targetVector.z), double(e.radius), double(e.baseMass),
                     double(e.tipMass), double(e.friction), double(e.airDrag), double(e.accelerationFollow));
    // n is the length printed so far, so the sphere flags continue the same line over its
    // terminator. A float takes at most 12 characters as %g, which keeps the whole line well
    // inside the 512 bytes.
    if (l.version >= 10) snprintf(line + n, sizeof line - size_t(n), ",%d,%d", e.tipSphere, e.baseSphere);
    t += line;
    t += "\n";
  }
  return t;
}

// A bare space parts the two fields, so valuesFile must hold no space if the split is to stay
// clear.
std::string softBodySetText(const std::vector<SSoftBodySetLine>& lines) {
  std::string t = std::to_string(lines.size()) + "\n";
  for (const SSoftBodySetLine& l : lines) t += l.valuesFile + " " + l.listName + "\n";
  return t;
}

namespace {

// The demo hero's simulated bones in skeleton order: index, radius, length along the bone
// (down -y for limbs, up +y for the trunk, out along x for the clavicles) and mass.
struct SHeroSoftBone {
  const char* name;
  int index;
  // The sign of length gives the direction: -1.0 on an upper arm points down y, and -0.35 on the
  // right clavicle points along -x.
  float radius, length, mass;
  bool across = false;  // the clavicles reach out along x
};
// The index is written out as boneIndex, so a change to the skeleton's bone order must be repeated
// here.
const SHeroSoftBone kHeroSoftBones[] = {
    {"Bip01 Pelvis", 0, 0.4f, 0.3f, 4},        {"Bip01 Spine", 1, 0.4f, 0.6f, 3},
    {"Bip01 Spine1", 2, 0.45f, 0.85f, 3},      {"Bip01 Neck", 3, 0.15f, 0.25f, 1},
    {"Bip01 Head", 4, 0.3f, 0.6f, 1.5f},       {"Bip01 L Clavicle", 5, 0.1f, 0.35f, 1, true},
    {"Bip01 L UpperArm", 6, 0.14f, -1.0f, 1},  {"Bip01 L Forearm", 7, 0.12f, -0.9f, 0.8f},
    {"Bip01 L Hand", 8, 0.1f, -0.35f, 0.5f},   {"Bip01 R Clavicle", 9, 0.1f, -0.35f, 1, true},
    {"Bip01 R UpperArm", 10, 0.14f, -1.0f, 1}, {"Bip01 R Forearm", 11, 0.12f, -0.9f, 0.8f},
    {"Bip01 R Hand", 12, 0.1f, -0.35f, 0.5f},  {"Bip01 L Thigh", 13, 0.18f, -1.5f, 2},
    {"Bip01 L Calf", 14, 0.15f, -1.5f, 1.5f},  {"Bip01 R Thigh", 15, 0.18f, -1.5f, 2},
    {"Bip01 R Calf", 16, 0.15f, -1.5f, 1.5f},
};

}  // namespace

SSoftBodyValuesList heroSoftBodyValues(float targetStrength) {
  SSoftBodyValuesList l;
  for (const SHeroSoftBone& b : kHeroSoftBones) {
    SSoftBodyEntry e;
    e.name = b.name;
    e.boneIndex = b.index;
    e.targetStrength = targetStrength;
    e.drag = 0.2f;
    e.damping = 0.98f;
    e.radius = b.radius;
    // The left clavicle becomes (0.35, 0, 0), the left upper arm (0, -1, 0).
    e.boneVector = b.across ? CVector(b.length, 0, 0) : CVector(0, b.length, 0);
    e.targetVector = e.boneVector;
    e.baseMass = b.mass;
    e.tipMass = b.mass;
    e.friction = 0.6f;
    e.airDrag = 0.01f;
    e.tipSphere = 1;
    // Every bone has a tip sphere, but only the pelvis, index 0, gets one at its base as well.
    e.baseSphere = b.index == 0 ? 1 : 0;
    l.entries.push_back(e);
  }
  return l;
}

SSoftBodyValuesList creatureSoftBodyValues(int boneCount, float size, float targetStrength) {
  SSoftBodyValuesList l;
  // boneCount leaves out the root, hence the <=: 3 gives Root and bone1 to bone3, 0 gives Root
  // alone, and a negative count gives an empty list.
  for (int i = 0; i <= boneCount; i++) {
    SSoftBodyEntry e;
    e.name = i == 0 ? "Root" : "bone" + std::to_string(i);
    e.boneIndex = i;
    e.targetStrength = targetStrength;
    e.drag = 0.2f;
    e.damping = 0.98f;
    // Size scales radius and length but not mass: at size 2 the root gets radius 1 and length 1.2,
    // the others 0.5 and 0.8, while the masses stay 2 and 1.
    e.radius = (i == 0 ? 0.5f : 0.25f) * size;
    e.boneVector = CVector(0, (i == 0 ? 0.6f : 0.4f) * size, 0);
    e.targetVector = e.boneVector;
    e.baseMass = e.tipMass = i == 0 ? 2.0f : 1.0f;
    e.friction = 0.6f;
    e.airDrag = 0.01f;
    e.tipSphere = 1;
    e.baseSphere = i == 0 ? 1 : 0;
    l.entries.push_back(e);
  }
  return l;
}

}  // namespace tools
