// Writes spring-bone definitions: the text files (versions 1 to 7) that list one character's
// springs and, from version 6 on, its collision cylinders.
#pragma once

#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace tools {

struct SSpringLine {
  int bone = 0;
  float stiffness = 500, damping = 0.99f, gravity = 32, inertia = 0;
  int collide = 0;
  CVector restOffset{0, 0, 0};
};

struct SCollideLine {
  std::string name;
  float radiusX = 0.2f, radiusY = 0.2f;
  CVector offset{0, 0, 0};
  float pitch = 0, bank = 0, heading = 0;
  float lengthOverride = 0;
};

struct SSpringDefinition {
  int version = 7;
  std::vector<SSpringLine> springs;
  std::vector<SCollideLine> collideBones;
};

// The file's text; each version carries only its own fields, in the C locale.
std::string springDefinitionText(const SSpringDefinition& definition);

}  // namespace tools
