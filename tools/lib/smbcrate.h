// A small rigid model for demo data, tests and fuzz seeds: a crate body and a lid hinged along
// the body's top back edge, a collision hull around the body and two materials. With more than
// one frame the lid opens from closed (first key) to upright (last key).
#pragma once

#include <string>

#include "tools/lib/smbwriter.h"

namespace tools {

SSmbModel makeCrateModel(int frames, const std::string& bodyTexture = "", const std::string& lidTexture = "");

}  // namespace tools
