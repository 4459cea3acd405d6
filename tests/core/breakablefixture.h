// What the breakable family's tests set up: models of named parts, and the effects a breakable
// caches at setup.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/fx/effects.h"
#include "tools/lib/breakablewriter.h"
#include "tools/lib/files.h"
#include "tools/lib/smbwriter.h"

namespace breakabletest {

// A model of the named parts, in the current folder's "models" (scene files bring a work folder
// of their own).
inline void writeModel(const std::string& name, const std::vector<tools::SBreakablePart>& parts) {
  ASSERT_TRUE(tools::makeFolders("models"));
  ASSERT_TRUE(tools::writeSmb("models/" + name + ".smb", tools::makeBreakableModel(parts, {""})));
}

// Each named effect as a small one-system effect; false when one is refused.
inline bool cacheEffects(std::initializer_list<const char*> names) {
  SPtclSysInfo s;
  s.Rate = 10.0f;
  s.Life = 0.5f;
  s.TextureFilename.name[0] = 0;
  for (const char* fx : names) {
    CEffectInfo info;
    snprintf(info.name, sizeof info.name, "%s", fx);
    info.numSystems = 1;
    info.systems[0] = s;
    if (!setEffectInfo(&info)) return false;
  }
  return true;
}

}  // namespace breakabletest
