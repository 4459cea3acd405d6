#include "tools/mkdemo/effectprops.h"

#include <cstdint>
#include <cstdlib>

#include "tools/lib/chainwriter.h"
#include "tools/lib/effectpropwriter.h"
#include "tools/mkdemo/textures.h"

namespace {

constexpr float kQuarterTurn = 1.5707964f;

// One link seen side-on: a dark ring on a clear ground.
uint32_t linkTexel(int x, int y) {
  const int dx = x - 8, dy = (y - 8) * 2;
  const int d2 = dx * dx + dy * dy;
  return d2 >= 25 && d2 <= 56 ? 0xFFB0A898u : 0;
}

// A warning sign: a yellow board with a black border and bar.
uint32_t signTexel(int x, int y) {
  if (x < 2 || y < 2 || x > 29 || y > 29) return 0xFF101010u;
  return (y > 12 && y < 19) ? 0xFF101010u : 0xFFE8C020u;
}

// A round green pad with a notch, clear outside.
uint32_t lilyTexel(int x, int y) {
  const int dx = x - 16, dy = y - 16;
  if (dx * dx + dy * dy > 15 * 15) return 0;
  if (dx > 0 && std::abs(dy) < dx / 3) return 0;
  return 0xFF2E8A3Au;
}

}  // namespace

void addEffectDemoActors(tools::SMissionFile& mission) {
  addDemoPatternTexture("CHAINLINK.tex", 16, linkTexel);
  addDemoPatternTexture("SIGN.tex", 32, signTexel);
  addDemoPatternTexture("LILLYPAD.tex", 32, lilyTexel);
  mission.classes.insert(mission.classes.end(),
                         {{"CChain", 4}, {"CRail", 5}, {"CDecal", 3}, {"CFlame", 11}, {"CFlies", 2}, {"CBarrier", 3}});

  // The hook is the chain's own place under the ceiling; nothing holds the far end.
  tools::SChainBlock chain;
  chain.name = "hookChain";
  chain.x = 12, chain.y = 6.5f, chain.z = 6;
  mission.actors.push_back({"CChain", chain.name, tools::buildChainBlock(chain)});

  tools::SSpiralRailBlock spiral;
  spiral.at = {"spiralRail", 8, 0, 16, 0};
  spiral.radius = 2;
  spiral.unitHeight = 2;
  spiral.turns = 4;
  mission.actors.push_back({"CRail", spiral.at.name, tools::buildSpiralRailBlock(spiral)});

  // The sign faces back down the hall; the pad lies flat on the floor.
  tools::SDecalBlock sign;
  sign.at = {"signDecal", 19.8f, 2, 15.5f, kQuarterTurn};
  sign.width = 3, sign.height = 3;
  sign.texture = "SIGN.TIF";
  sign.doubleSided = 1;
  mission.actors.push_back({"CDecal", sign.at.name, tools::buildDecalBlock(sign)});
  tools::SDecalBlock lily;
  lily.at = {"lilyDecal", 11, 0.05f, 12, 0};
  lily.width = 2, lily.height = 2;
  lily.texture = "LILLYPAD.TIF";
  std::string lilyBlock = tools::buildDecalBlock(lily);
  // Laid down: pitched a quarter turn (the text holds pitch, bank, heading).
  const std::string standing = "\t0,0,0    // orient\n";
  lilyBlock.replace(lilyBlock.find(standing), standing.size(), "\t1.5707964,0,0    // orient\n");
  mission.actors.push_back({"CDecal", lily.at.name, lilyBlock});

  for (int i = 0; i < 2; i++) {
    tools::SFlameBlock torch;
    torch.at = {i == 0 ? "torchLeft" : "torchRight", 16, 2, i == 0 ? 7.0f : 13.0f, 0};
    torch.width = 0.8f, torch.height = 1.6f, torch.depth = 0.8f;
    torch.globeScalar = 6;
    mission.actors.push_back({"CFlame", torch.at.name, tools::buildFlameBlock(torch)});
  }

  tools::SFliesBlock flies;
  flies.at = {"fliesSwarm", 13, 1.5f, 11, 0};
  flies.size = 1.5f;
  mission.actors.push_back({"CFlies", flies.at.name, tools::buildFliesBlock(flies)});

  // Across the hero's run, holding back only beasts.
  tools::SBarrierBlock barrier;
  barrier.at = {"heroGate", 0, 0, 4, 0};
  barrier.width = 1, barrier.height = 6, barrier.depth = 4;
  barrier.blockedClasses = "CBeast";
  mission.actors.push_back({"CBarrier", barrier.at.name, tools::buildBarrierBlock(barrier)});
}
