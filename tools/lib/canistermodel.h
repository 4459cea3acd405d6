// The weapon canister's model for the demo and tests: a metal base and cap around a glass tube
// whose 29 panes ("piece01".."piece29") fly apart when it breaks. The parts and collision meshes
// are the ones the canister names: "main_intact" (base and cap), "main_broken" (the base alone,
// shown once broken), "break_intact" (the glow inside the tube), "main_collision" around the
// metal and "break_collision" around the glass, which shots wear down.
#pragma once

#include <string>

#include "tools/lib/smbwriter.h"

namespace tools {

constexpr int kCanisterModelPieces = 29;

SSmbModel makeCanisterModel(const std::string& metalTexture, const std::string& glassTexture);

}  // namespace tools
