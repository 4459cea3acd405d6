// A short ordered list of rules, each a condition and the action that runs when it holds, that a
// prop keeps so that what it does depends on the game's state: a door with open rules runs the
// first rule that holds instead of its own event text; levers carry one too. The owner fills it
// from its properties and fires it when it is used.
#pragma once

#include <cstdint>

constexpr int kMaxRules = 5;
constexpr int kRuleTextSize = 100;

class CRuleList {
 public:
  int32_t ruleCount = 0;
  char conditions[kMaxRules][kRuleTextSize] = {};
  char actions[kMaxRules][kRuleTextSize] = {};

  // Runs the action of the first rule whose condition holds; 1 after it ran, 0 when none holds.
  int fire();
  // The first rule whose condition holds, -1 when none does.
  int findTrueRule();
  // Inserts before index (0..ruleCount); a bad index or a full list is fatal.
  void insert(int index, const char* condition, const char* action);
  void remove(int index);
};
