// The mission script's costs against a frame at 30 frames a second: the worst frame the line
// guard allows (a loop without a wait runs 1550 lines before the frame moves on), and the check
// pass over a long script when a level's data is cached. Each reports its share of one frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/game/game.h"
#include "core/game/script.h"
#include "core/game/scriptstep.h"
#include "engine/base/kvstream.h"
#include "tools/lib/scriptwriter.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 30.0;

void loadSource(const std::string& source) {
  std::vector<uint8_t> bytes = tools::buildScriptBinary(tools::compileScriptSource(source));
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  gScript->loadBinary(&in);
  gScript->reset();
}

// A script of the usual mix: labels, conditions with blocks and else, event actions, waits, jumps.
std::string longScript(int lines) {
  std::string source;
  int written = 0, block = 0;
  while (written + 10 <= lines) {
    char text[512];
    snprintf(text, sizeof text,
             ":part%d\n"
             "if (door%dOpen)\n"
             "{\n"
             "flagOn(seen%d)\n"
             "setTimer(clock%d, 2.5)\n"
             "}\n"
             "else\n"
             "waitFor (door%dOpen)\n"
             "wait(0.5)\n"
             "goto part%d\n",
             block, block, block, block, block, block + 1);
    source += text;
    written += 10;
    block++;
  }
  source += ":part" + std::to_string(block) + "\n";
  for (written++; written < lines; written++) source += "end\n";
  return source;
}

template <class Work, class Prepare>
void reportFrameShare(benchmark::State& state, Work work, Prepare prepare) {
  double seconds = 0.0;
  for (auto _ : state) {
    prepare();
    auto start = std::chrono::steady_clock::now();
    work();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["frameShare%"] = 100.0 * seconds / double(state.iterations()) / kFrameSeconds;
}

void BM_ScriptGuardFrame(benchmark::State& state) {
  loadSource(":loop\nflagOn(spinning)\ngoto loop\n");
  gGame.dt = float(kFrameSeconds);
  gScript->update();  // the one warning box, outside the measured frames
  reportFrameShare(state, [] { gScript->update(); }, [] {});
  gScript->freeMemory();
}
BENCHMARK(BM_ScriptGuardFrame)->Unit(benchmark::kMicrosecond);

void BM_ScriptCheckPass(benchmark::State& state) {
  loadSource(longScript(int(state.range(0))));
  // Each pass as the first one after a load: no jump target found yet.
  reportFrameShare(
      state, [] { gScript->syntaxCheck(); },
      [] {
        for (int i = 0; i < gScript->lineCount; i++) gScript->lines[i].jumpTarget = 0;
      });
  gScript->freeMemory();
}
BENCHMARK(BM_ScriptCheckPass)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
