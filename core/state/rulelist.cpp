#include "core/state/rulelist.h"

#include "core/state/eventlist.h"

int CRuleList::fire() {
  for (int i = 0; i < ruleCount && i < kMaxRules; i++) {
    if (!gEventList.evaluateCondition(conditions[i])) continue;
    gEventList.execute(actions[i]);
    return 1;
  }
  return 0;
}
