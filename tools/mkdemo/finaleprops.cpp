#include "tools/mkdemo/finaleprops.h"

#include "tools/lib/boxpropwriter.h"
#include "tools/lib/triggerwriter.h"

void addFinaleDemoActors(tools::SMissionFile& mission) {
  // Where the run ends, at the yard's keypad: the hero's arrival sets the flag the script waits
  // for, once.
  tools::STriggerBlock routeEnd;
  routeEnd.name = "finaleTrigger";
  routeEnd.x = 52, routeEnd.z = 4;
  routeEnd.width = 2, routeEnd.depth = 4;
  routeEnd.triggerType = 1;
  routeEnd.whoTriggers = 0;
  routeEnd.onName = "flagOn(routeEnd)";
  routeEnd.offName = "none";
  mission.actors.push_back({routeEnd.className, routeEnd.name, tools::buildTriggerBlock(routeEnd)});
  // A few steps on from the keypad along his way: where the hero walks to speak once the
  // pipes beyond have sprayed out.
  tools::STriggerBlock mark;
  mark.name = "finaleMark";
  mark.x = 55.2f, mark.z = 4;
  mark.width = mark.depth = mark.height = 1;
  mark.onName = mark.offName = "none";
  mission.actors.push_back({mark.className, mark.name, tools::buildTriggerBlock(mark)});
  // A dull gem ahead of the mark, and a lit one in its place that the script's init section takes
  // out of the world until the finale puts it back.
  tools::SItemBlock dull;
  dull.name = "finaleGemDull";
  dull.x = 57.5f, dull.z = 5.5f;
  dull.modelName = "gem";
  mission.actors.push_back({"CItem", dull.name, tools::buildItemBlock(dull)});
  tools::SItemBlock lit = dull;
  lit.name = "finaleGemLit";
  lit.isLit = 1;
  mission.actors.push_back({"CItem", lit.name, tools::buildItemBlock(lit)});
}
