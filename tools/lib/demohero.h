// The demo hero: a skinned biped with the bones and named parts the hero's set-up looks for (a box
// per part), the motions "idle", "walk" and those the hero's step asks for, and a short lip-sync
// track. mkdemo writes it into the demo pods; tests load it from a temporary folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/bfmwriter.h"
#include "tools/lib/characterwriter.h"
#include "tools/lib/skbwriter.h"

namespace tools {

// State numbers of the hero's skeleton: those the hero's step asks for (stand, the first idle
// animation, switch use, the run both ways, falling, the jump pack and landing) and the walk,
// in a state the hero's idle sequence never reaches.
enum : int32_t {
  kHeroIdle = 0,
  kHeroIdleCigar = 1,
  kHeroWalk = 3,
  kHeroGetUpFront = 10,
  kHeroGetUpBack = 11,
  kHeroSwitchRight = 12,
  kHeroSwitchLeft = 13,
  kHeroRun = 18,
  kHeroRunBack = 19,
  kHeroFall = 22,
  kHeroJetHover = 23,
  kHeroJetFire = 24,
  kHeroLand = 25,
  kHeroStateCount = 26
};
// Motion indices where they differ from the state: the walk is the list's second motion.
enum : int32_t { kHeroWalkMotion = 1 };
// The event numbers the motions raise: the walk's footsteps, the run's feet, the switch press and
// the cigar flick of the first idle animation.
enum : int32_t {
  kHeroLeftStep = 1,
  kHeroRightStep = 2,
  kHeroLeftFoot = 1,
  kHeroRightFoot = 7,
  kHeroSwitchPressed = 10000,
  kHeroCigarFlick = 10020
};

SSkbSkeleton makeHeroSkeleton();
// skeletonName as the model names it ("hero.skl"); texture the material's base texture.
SBfmModel makeHeroModel(const char* skeletonName, const char* texture);
std::vector<uint8_t> makeHeroLipValues();

// The mission block of the hero (class CMainCharacter, layout 2) standing at x, y, z: the
// character's properties, then its model's name and its motion ("idle" from the start).
std::string buildHeroBlock(const std::string& name, float x, float y, float z, const std::string& modelName);
// The same from a whole character block (written as a hero's, whatever its flag says), with the
// motion's frame number.
std::string buildHeroBlock(SCharacterBlock character, const std::string& modelName, int32_t motionFrame = 0);

}  // namespace tools
