// Demo creatures: a skinned model and skeleton for any creature class, built from the class's
// bone names. Every bone hangs from a root bone and carries one box; every motion state gets a
// motion whose key frames split it into equal segments (so each strike window of the class
// exists), the class's signals sit at chosen frames, each dying state ends in the dead pose after
// it, and "standdefault" is there for a respawn. mkdemo writes them into the demo pods; tests
// load them from a temporary folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/bfmwriter.h"
#include "tools/lib/characterwriter.h"
#include "tools/lib/skbwriter.h"

namespace tools {

struct SCreatureSignal {
  int32_t state;
  int32_t frame;
  int32_t signal;
};

struct SDemoCreature {
  std::string name;                    // the model's base name ("enemy_beast")
  std::vector<std::string> boneNames;  // looked up by the class; bone 0 is "Root" before them
  int32_t stateCount = 15;
  // Each leads at its end to its dead pose deadPoseOffset states after it, which holds.
  std::vector<int32_t> dyingStates;
  int32_t deadPoseOffset = 1;
  // States that play on at their end; every other state returns to state 0.
  std::vector<int32_t> loopingStates;
  std::vector<SCreatureSignal> signals;
  int32_t segments = 4;        // key-frame segments of every motion
  int32_t framesPerSegment = 6;
  float rate = 30;             // frames a second
  // Segment count of single states that need another (state, segments).
  std::vector<std::pair<int32_t, int32_t>> segmentOverrides;
  // Frames a second of single states that play at another rate (state, rate).
  std::vector<std::pair<int32_t, float>> rateOverrides;
  float size = 1.0f;  // the boxes' scale
  // States whose motion carries the root forward (state, units a second).
  std::vector<std::pair<int32_t, float>> rootSpeeds;
};

// The bone names, states and signals of a creature class ("CBeast", "CCrab", "CCrawler",
// "CDog", "CSpider", "CParasite", "CSwarm", "CPiranha", "CRoach", "CTVBat"); an empty record for any other class.
SDemoCreature demoCreatureOf(const std::string& className);

SSkbSkeleton makeCreatureSkeleton(const SDemoCreature& creature);
// skeletonName as the model names it ("enemy_beast.skl").
SBfmModel makeCreatureModel(const SDemoCreature& creature, const char* skeletonName, const char* texture);

// The mission block of a creature of the class standing at x, y, z: the character's properties,
// then its model's name.
std::string buildCreatureBlock(const std::string& className, const std::string& name, float x, float y, float z,
                               const std::string& modelName);
// The same from a whole character block (its post, patrol pattern, spawn type ...).
std::string buildCreatureBlock(const SCharacterBlock& character, const std::string& modelName);

// The block of a bat flying at x, y, z around its home, calling with the sample reference (empty:
// silent) every 15 to 30 seconds; its own values after the character's, the call's name on a line
// with no key.
struct SBatBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  float homeX = 0, homeY = 0, homeZ = 0;
  std::string call;
  float speed = 1.0f, maxDistance = 15.0f, maxHeight = 5.0f, rotSpeed = 2.0f, moveSpeed = 10.0f;
  float callMin = 15.0f, callMax = 30.0f;
};
std::string buildBatBlock(const SBatBlock& bat);

}  // namespace tools
