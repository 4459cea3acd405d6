// A list of up to five rules, each a condition and the action that runs when it holds. Doors and
// levers keep one and exchange it as a sub-block of their properties.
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
};
