/*
 * Picks the first rule whose condition holds and runs its action through the shared event list.
 * Rules sit packed in slots 0 to ruleCount - 1 and a lower slot wins, so insert and remove shift
 * whole text slots to keep both the order and the pairing of condition with action.
 */
#include "core/state/rulelist.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "core/state/eventlist.h"
#include "engine/base/fatal.h"

namespace rulelist {

// A rule's condition: empty and "none" never hold, "true" always does; anything else is read as
// a condition, and one with an error is logged and never holds.
bool holds(const char* condition) {
  if (!condition[0] || !strcasecmp(condition, "none")) return false;
  if (!strcasecmp(condition, "true")) return true;
  gEventParse.parseOnly = 0;
  gEventParse.errorText[0] = 0;
  int pos = 0;
  int value = gEventList.parseConditionExpr(condition, &pos);
  // Text left over after a complete expression is an error too, so a condition can't pass on its
  // first part alone.
  if (value >= 0 && condition[pos]) value = eventError("Syntax error") - 1;
  if (value >= 0) return value != 0;
  debugPrintf("%s\n", gEventParse.errorText);
  return false;
}

}  // namespace rulelist

int CRuleList::findTrueRule() {
  for (int i = 0; i < ruleCount && i < kMaxRules; i++)
    if (rulelist::holds(conditions[i])) return i;
  return -1;
}

int CRuleList::fire() {
  const int rule = findTrueRule();
  if (rule < 0) return 0;
  gEventParse.parseOnly = 0;
  gEventList.executeList(actions[rule]);
  return 1;
}

void CRuleList::insert(int index, const char* condition, const char* action) {
  if (index < 0 || index > ruleCount) FATAL("CRuleList::insert - invalid index");
  if (ruleCount >= kMaxRules) FATAL("CRuleList::insert - list full");
  // Shifts from the end so that no slot is overwritten before it is copied: inserting at 1 of 3
  // copies 2 to 3, then 1 to 2.
  for (int i = ruleCount; i > index; i--) {
    memcpy(conditions[i], conditions[i - 1], kRuleTextSize);
    memcpy(actions[i], actions[i - 1], kRuleTextSize);
  }
  // Text beyond 99 characters is cut to leave room for the terminator.
  snprintf(conditions[index], kRuleTextSize, "%s", condition);
  snprintf(actions[index], kRuleTextSize, "%s", action);
  ruleCount++;
}

void CRuleList::remove(int index) {
  if (index < 0 || index >= ruleCount) FATAL("CRuleList::remove - invalid index");
  for (int i = index; i + 1 < ruleCount; i++) {
    memcpy(conditions[i], conditions[i + 1], kRuleTextSize);
    memcpy(actions[i], actions[i + 1], kRuleTextSize);
  }
  ruleCount--;
}
