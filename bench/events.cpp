// The event list's load in one busy frame: 200 conditions of five terms, one of them a cmp, and
// 50 actions of three commands, parsed from their texts as the game does every time. The frame
// budget at 30 fps is 33.3 ms; the counter gives the share of it this load takes, in percent
// (printed with a time unit, as inverted rates are).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/state/eventlist.h"

namespace {

void BM_EventFrame(benchmark::State& state) {
  gEventList = CEventList();
  gEventList.setGameFlag("visitedYard", 1);
  gEventList.setPersistentEvent("doorRuled", 1);
  gEventList.setTimerEvent("yardTimer", 1e9f);
  gEventList.setCounter("yardVisits", 2);
  std::vector<std::string> conditions, actions;
  for (int i = 0; i < 200; i++) {
    char text[160];
    snprintf(text, sizeof text, "visitedYard & !door%02dOpen | yardTimer & cmp(yardVisits >= %d) | (sawHero%d)", i % 40,
             i % 4, i % 7);
    conditions.push_back(text);
  }
  for (int i = 0; i < 50; i++) {
    char text[160];
    snprintf(text, sizeof text, "flagOn(door%02dOpen); incCounter( uses%d ); lever%02dPulled", i % 20, i % 5, i % 30);
    actions.push_back(text);
  }
  int held = 0;
  for (auto _ : state) {
    gEventList.update();
    for (const std::string& c : conditions) held += gEventList.evaluateCondition(c.c_str());
    for (const std::string& a : actions) gEventList.execute(a.c_str());
    gEventList.setPersistentEvent("door00Open", 0);
  }
  benchmark::DoNotOptimize(held);
  state.counters["frameShare%"] = benchmark::Counter(
      1.0 / 3000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EventFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
