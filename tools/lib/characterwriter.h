// Property blocks of characters (the character's own block, at any of its layouts 1 to 19) and of
// hero placeholders (layouts 1 to 4), laid out as the game's save writes them: the base
// properties first, then one value a line with its key as a comment. Keys that older layouts
// carry and the game drops are written with plain values.
#pragma once

#include <string>
#include <vector>

namespace tools {

struct SCarryGroup {
  int hand = 0;
  std::string actor;  // empty: none
  float x = 0, y = 0, z = 0;
  float pitch = 0, bank = 0, heading = 0;
};

struct SCharacterBlock {
  std::string className = "CBeast";
  std::string name;
  int version = 19;     // the character's layout
  bool hero = false;    // a hero's block ends after canInfest
  float x = 0, y = 0, z = 0;
  float hitPoints = 100, maxHitPoints = 100;
  std::vector<SCarryGroup> carried;
  float sizeScale = 1;
  int invulnerableFlag = 0, etheralFlag = 0;
  std::string scriptWalkDest, scriptDoorToOpen;
  float scriptWalkDist = 3, scriptRunDist = 1e30f, scriptWalkTimer = -1;
  int scriptWalkState = 0;
  int canInfest = 1;
  // The creature part.
  float speed = 1;
  int poolMe = 0, randomizeMe = 0;
  std::string scriptVictim, victim, ourPost;
  std::string patrolNamePattern;
  float guardDistance = 100, victimHeight = 150;
  float evasiveness = 0.5f, courage = 0.5f, marksmanship = 0.5f, awareness = 0.5f, perception = 0.5f;
  float intelligence = 0.5f, aggression = 0.5f;
  int postModeFlag = 0, holdPosFlag = 0, currentPatrolPointIndex = -1, spawnType = 1;
};

std::string buildCharacterBlock(const SCharacterBlock& c);

struct SHeroPlaceholderBlock {
  std::string name;
  int version = 4;
  float x = 0, y = 0, z = 0, heading = 0;
  int index = 0;
  std::string heroName = "Hero";
  int heroClass = 0, heroType = 1;
};

std::string buildHeroPlaceholderBlock(const SHeroPlaceholderBlock& p);

}  // namespace tools
