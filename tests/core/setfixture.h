// Sets for the world tests: a set written with the .bst writer and loaded from memory, and a
// camera of the drawing layer placed in it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/world/portalset.h"
#include "engine/base/kvstream.h"
#include "engine/draw/mini3d.h"
#include "tools/lib/bstwriter.h"
#include "tools/lib/demoset.h"

namespace setfixture {

inline void loadSet(const tools::SBstSet& set) {
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(tools::buildBst(set, &bytes, &error)) << error;
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  gPortalSet.loadFromStream(&in, "test.bst");
}

// The demo set with the yard and the far doorway in the hall's potentially visible list, so an
// eye in the hall sees down the whole row of rooms.
inline tools::SBstSet demoSetSeenFromTheHall() {
  tools::SBstSet set = tools::makeDemoSet();
  set.rooms[0].visible.push_back(2);
  set.rooms[0].visible.push_back(int32_t(0x80000001u));
  return set;
}

// A 640 x 480 view with zoom 1 (a quarter turn across) from eye, turned by heading about y
// (0 looks along +z, pi/2 along +x).
inline void lookFrom(const CVector& eye, float heading, float pitch = 0) {
  CMini3D::resetAllState();
  CMini3D::setViewport(0, 0, 640, 480);
  CMini3D::setZoom(1);
  CMini3D::setCameraPosition(&eye);
  CEulerAngles angles{pitch, heading, 0};
  CMini3D::setCameraAngles(&angles);
}

}  // namespace setfixture
