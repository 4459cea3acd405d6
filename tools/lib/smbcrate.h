// A small rigid model for demo data, tests and fuzz seeds: a crate body and a lid hinged along
// the body's top back edge, a collision hull around the body and two materials. With more than
// one frame the lid opens from closed (first key) to upright (last key).
#pragma once

#include <string>

#include "tools/lib/smbwriter.h"

namespace tools {

// An empty part made an axis-aligned block: its vertices, faces and box.
void addBlock(SSmbPart* part, CVector lo, CVector hi);
// A material of one base texture.
CMaterial textureMaterial(const std::string& texture);

SSmbModel makeCrateModel(int frames, const std::string& bodyTexture = "", const std::string& lidTexture = "");

}  // namespace tools
