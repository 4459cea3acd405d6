// The developer variable menu: the labels of the tweak variables (menu 42), the variables of one
// label with their values (43), and left and right stepping the chosen one within its range
// (action 202). Reached from the cheats list while the developer keys are on. Main thread only.
#pragma once

#include <cstdint>

#include "core/menus/menuids.h"

// The developer screens' choices, kept after the menus are left; main thread only.
struct SDeveloperMenu {
  int32_t varLabel = 0;          // the label position whose variables menu 43 shows
  int32_t pathGraphDisplay = 0;  // the path graph's debug display: 0 off, 3 every node and link
};
extern SDeveloperMenu gDeveloperMenu;

void buildDeveloperLabels();
void buildDeveloperVariables(int32_t labelPosition);
// Command 3 steps the variable at the selection down, 4 up; others change nothing.
void changeDeveloperVariable(int32_t command);
// Registers the developer's own variables once per run: the post effect's and the path graph's.
void registerDeveloperTweaks();

// Menus 42 and 43; false for any other id.
bool buildDeveloperScreen(EMenuId id);
