/*
 * Builds two linked menu screens from the tweak variables in gVarTable: the list of labels, then
 * the variables of the chosen label. Rows are added in table order, so a row's position doubles as
 * its table index. The label screen's selection goes to buildDeveloperVariables, which keeps it in
 * gDeveloperMenu.varLabel; changeDeveloperVariable joins that with the current selection to find
 * the variable to step. The variables screen must therefore be built before a step is applied, and
 * gVarTable must exist before any of this runs.
 */
#include "core/menus/developermenu.h"

#include <cstdio>

#include "core/menus/menuitems.h"
#include "core/menus/menubuild.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "engine/base/globvar.h"
#include "engine/render/hdr.h"

SDeveloperMenu gDeveloperMenu;

namespace developermenu {

enum : int32_t { kVarInt = 0 };

// A range of 0 to 1 in steps of 1 leaves just two values, so it is shown as a toggle. The exact
// comparisons work because floats hold 0 and 1 exactly.
bool isFlag(float minimum, float maximum, float step) { return minimum == 0.0f && maximum == 1.0f && step == 1.0f; }

// Where v lies in its range, 0 for a range of no width.
float sliderValue(float v, float minimum, float maximum) {
  // The value 2 in a range of 1 to 5 gives 0.25. A value outside its range is not clamped; the
  // test only prevents a division by zero.
  return maximum == minimum ? 0.0f : (v - minimum) / (maximum - minimum);
}

}  // namespace developermenu

void buildDeveloperLabels() {
  using namespace developermenu;
  setMenuTitle("Developer", false);
  const CGlobalVarTable& table = *gVarTable;
  for (int i = 0; i < table.getLabelCount(); i++)
    addActionItem(EMenuAction::kDeveloperVariables, table.getLabel(i), nullptr);
}

void buildDeveloperVariables(int32_t labelPosition) {
  using namespace developermenu;
  const CGlobalVarTable& table = *gVarTable;
  const char* label = table.getLabel(labelPosition);
  // A position without a label leaves the title, the items and the remembered label as they were.
  if (!label) return;
  gDeveloperMenu.varLabel = labelPosition;
  setMenuTitle(label, false);
  // Each variable must add exactly one item, in this order, because changeDeveloperVariable uses
  // the selected row as the variable's index.
  for (int j = 0; j < table.getVariableCount(label); j++) {
    const char* name = table.getVariableName(label, j);
    const float v = table.getValue(label, name), minimum = table.getMin(label, name);
    const float maximum = table.getMax(label, name), step = table.getStep(label, name);
    if (isFlag(minimum, maximum, step)) {
      // The value is cut to a whole number first, so 0.5 shows as False.
      addToggleItem(EMenuAction::kChangeVariable, name, "False", "True", int32_t(v) != 0 ? 1 : 0);
      continue;
    }
    char text[kMenuLabelSize];
    snprintf(text, sizeof text, "%s : %f", name, double(v));  // a long name is cut with its value
    addValueItem(EMenuAction::kChangeVariable, text, sliderValue(v, minimum, maximum), nullptr);
  }
}

void changeDeveloperVariable(int32_t command) {
  CGlobalVarTable& table = *gVarTable;
  const char* label = table.getLabel(gDeveloperMenu.varLabel);
  if (!label) return;
  const char* name = table.getVariableName(label, gMenuState.menuSelection);
  // The selection may lie outside the label's variables; a null name ends the call before the
  // table is changed.
  if (!name) return;
  if (command == kMenuCmdPrevious) table.decrement(label, name);
  if (command == kMenuCmdNext) table.increment(label, name);
}

void registerDeveloperTweaks() {
  using namespace developermenu;
  static bool registered = false;
  if (registered) return;
  // Set for the rest of the run, so later calls don't add the same variables again.
  registered = true;
  gHDR.registerTweaks();
  // The table is given the address of a global, which outlives every menu. With a step of 3 in a
  // range of 0 to 3 this is not a flag to isFlag, so it appears as a slider and not as a toggle.
  gVarTable->addVariable("Pathgraph", "Display Pathgraph", &gDeveloperMenu.pathGraphDisplay, kVarInt, 0.0f, 3.0f, 3.0f);
}

bool buildDeveloperScreen(EMenuId id) {
  using namespace developermenu;
  switch (id) {
    case EMenuId::kDeveloperLabels: buildDeveloperLabels(); return true;
    // The label comes from the selection made on the menu before this one, whose rows follow the
    // order of the labels.
    case EMenuId::kDeveloperVariables: buildDeveloperVariables(gMenuState.prevMenuSelection); return true;
    default: return false;
  }
}
