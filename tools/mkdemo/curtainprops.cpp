#include "tools/mkdemo/curtainprops.h"

#include <cstdint>
#include <cstdio>

#include "tools/lib/curtainwriter.h"
#include "tools/mkdemo/textures.h"

namespace {

// Red cloth with lighter vertical folds.
uint32_t clothTexel(int x, int) {
  const uint32_t fold = uint32_t((x % 16) < 8 ? x % 8 : 7 - x % 8) * 9;
  return 0xFF000000u | (0xB0 + fold) << 16 | (0x30 + fold / 2) << 8 | (0x30 + fold / 2);
}

}  // namespace

void addCurtainDemoActors(tools::SMissionFile& mission) {
  if (!addDemoPatternTexture("CURTAIN.tex", 32, clothTexel)) fprintf(stderr, "mkdemo: no curtain texture\n");
  tools::SCurtainBlock curtain;
  curtain.name = "curtain01";
  // Across the hero's run along z = 4 (z 2..6, 8 high), its width along z: in the store
  // between the spawn zone and the gate's switch, which he passes at about 5 s, while the view
  // looks into the store (cloth out of view does not move).
  curtain.x = 35, curtain.z = 4;
  curtain.heading = 1.5707964f;
  curtain.width = 4, curtain.height = 8;
  curtain.texture = "CURTAIN.TIF";
  mission.actors.push_back({"CCurtain", curtain.name, tools::buildCurtainBlock(curtain)});
  mission.classes.push_back({"CCurtain", 10});
}
