// One-system particle effects of the demo's props and weapons: a spray of fading sprites of one
// colour, written as a .fx text into the common pod.
#pragma once

#include <string>

// Where the spray goes and how big its sprites are.
struct SSprayShape {
  const char* direction = "0 1 0";
  const char* emitAngles = "60 180 0";
  const char* startSize = "0.3";
  const char* endSize = "0.1";
};

// The .fx text of a spray; colour is "r g b".
std::string sprayFx(const std::string& name, const std::string& texture, const std::string& colour, float rate,
                    float speed, float life, const SSprayShape& shape = {});
// Adds an effect text to the common pod as data\<file>.
void addDemoEffectFile(const std::string& file, const std::string& text);
