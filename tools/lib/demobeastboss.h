// The demo beast boss's model: its six bones, thirteen motion states (dying 11 into the dead pose
// 12), the camera shake (500) in the tail sweep and the volley (900) in the charged volley and the
// ceiling leap. mkdemo writes it into the demo pods; tests load it from a temporary folder.
#pragma once

#include "tools/lib/democreature.h"

namespace tools {

SDemoCreature demoBeastBoss();

}  // namespace tools
