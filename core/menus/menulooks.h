// What a screen's drawing adds to its title and rows, one record per screen: the side panels of
// the full-screen lists and the special screen hooks before and after the rows. A screen not in
// the table has none of them. Constant data: safe from any thread.
#pragma once

#include "core/menus/menuids.h"

struct SMenuLook {
  EMenuId id;
  bool sidePanels;  // title and body panels beside the list
  bool wideBody;    // the body panel widened to the screen's middle
  bool deepBody;    // the body panel drawn twice over, darker
  bool beforeRows;  // the special screen hook runs before the first row
  bool afterRows;   // the special screen hook runs after the rows
};

const SMenuLook& getMenuLook(EMenuId id);
