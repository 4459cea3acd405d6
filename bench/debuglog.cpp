// A debug log line's cost with the log going to files, as a player's run has it (standard output
// sent to a file, and the log file): written at once (every line flushed, the file opened and
// closed), and a frame at a time as the game writes it (held until the frame's end, every 100
// lines here). BM_DebugLogRepeatedLine is a line that an actor logs every frame: counted, not
// written, after its third time in a second.
#include <benchmark/benchmark.h>

#include "bench/logtofiles.h"
#include "engine/base/fatal.h"
#include "engine/base/timer.h"

namespace {

constexpr int kLinesPerFrame = 100;

uint32_t gTicks = 0;
uint32_t benchClock() { return gTicks; }

void logLines(benchmark::State& state, bool byFrame, bool repeated) {
  bench::LogToFiles files;
  if (byFrame) startFrameDebugLog(benchClock);
  int line = 0;
  for (auto _ : state) {
    if (repeated)
      debugPrint("Too many actors in temporary ignore collision list\n");
    else
      debugPrintf("CHARACTER: actor %d steps to 12.50 3.25 -7.75\n", line);
    if (++line % kLinesPerFrame == 0 && byFrame) {
      gTicks += kTicksPerSecond / 30;
      endDebugLogFrame();
    }
  }
  if (byFrame) startFrameDebugLog(nullptr);
  state.SetItemsProcessed(state.iterations());
}

void BM_DebugLogLine(benchmark::State& state) { logLines(state, state.range(0) != 0, false); }
BENCHMARK(BM_DebugLogLine)->ArgName("byFrame")->Arg(0)->Arg(1);

void BM_DebugLogRepeatedLine(benchmark::State& state) { logLines(state, true, true); }
BENCHMARK(BM_DebugLogRepeatedLine);

}  // namespace
