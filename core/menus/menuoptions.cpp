#include "core/menus/menuoptions.h"

#include "engine/base/stub.h"

namespace menuoptions {
float gBrightness = 0.05f;
float gAimSensitivity = 0.325f;
}  // namespace menuoptions

float getMenuBrightness() { return menuoptions::gBrightness; }

void setMenuBrightness(float value) {
  // The display does not take a brightness yet: the value is kept for the save data.
  traceStub("setMenuBrightness");
  menuoptions::gBrightness = value;
}

float getMenuAimSensitivity() { return menuoptions::gAimSensitivity; }

void setMenuAimSensitivity(float value) {
  traceStub("setMenuAimSensitivity");
  menuoptions::gAimSensitivity = value;
}
