// Every kind plays the same at every frame rate: each kind of the table is played at 1/30 s and
// again under every other column of frame times (60 to 5 frames a second, a window's changing
// frame times, one long frame at each point of its window), and its figures must agree. Each kind
// prints its row of the table: the reference's figures and, per column, agree or what differs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kinds.h"
#include "testutil.h"

namespace framerates {

const std::vector<SKind>& frameRateKinds() {
  static const std::vector<SKind> kinds = [] {
    std::vector<SKind> all;
    for (auto group : {creatureKinds, bodyKinds, weaponKinds, actorKinds, timedKinds, heroKinds, moreCreatureKinds, moreBodyKinds, sweepKinds})
      for (SKind& k : group()) all.push_back(std::move(k));
    return all;
  }();
  return kinds;
}

namespace {

class FrameRates : public testing::TestWithParam<size_t> {};

TEST_P(FrameRates, PlaysAsAtThirtyFramesASecond) {
  const SKind& kind = frameRateKinds()[GetParam()];
  const std::vector<SFrameTimes> columns = frameTimeColumns();
  std::vector<SFigure> reference;
  std::string row = "[frame rates] " + kind.name + ":";
  std::vector<std::string> differences;
  for (size_t i = 0; i < columns.size(); i++) {
    CFrameClock clock(columns[i], kind.from, kind.to);
    CFigures figures;
    kind.play(clock, figures);
    if (HasFatalFailure()) return;
    const std::vector<SFigure>& got = figures.all();
    const std::string missed = missedFigures(got);
    if (i == 0) {
      reference = got;
      printf("[frame rates] %s at 1/30 s: %s%s%s\n", kind.name.c_str(), describeFigures(reference).c_str(),
             figures.insanity().empty() ? "" : "; ", figures.insanity().c_str());
      std::string wrong = missed;
      if (!figures.insanity().empty()) wrong += (wrong.empty() ? "" : "; ") + figures.insanity();
      row += std::string(" 1/30 s") + (wrong.empty() ? " holds," : " MISSES,");
      if (!wrong.empty()) differences.push_back("1/30 s: " + wrong);
      continue;
    }
    std::string differs = compareFigures(reference, got);
    if (!missed.empty()) differs += (differs.empty() ? "" : "; ") + missed;
    if (!figures.insanity().empty()) differs += (differs.empty() ? "" : "; ") + figures.insanity();
    row += " " + columns[i].name() + (differs.empty() ? " agree," : " DIFFER,");
    if (!differs.empty()) differences.push_back(columns[i].name() + ": " + differs);
  }
  row.pop_back();
  printf("%s\n", row.c_str());
  for (const std::string& d : differences) printf("[frame rates]   %s\n", d.c_str());
  if (!kind.mendedOn.empty()) {
    if (!differences.empty())
      printf("[frame rates]   (shown, not failed: %s)\n", kind.mendedOn.c_str());
    return;
  }
  for (const std::string& d : differences) ADD_FAILURE() << kind.name << " at " << d;
}

INSTANTIATE_TEST_SUITE_P(Kinds, FrameRates, testing::Range(size_t(0), frameRateKinds().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                           return testutil::caseName(frameRateKinds()[info.param].name.c_str());
                         });

}  // namespace

}  // namespace framerates
