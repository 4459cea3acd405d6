#include "bench/soak/report.h"

#include <cmath>
#include <string>

namespace soak {

namespace {

constexpr double kMemoryGrowthShare = 0.01;  // under 1 %
constexpr double kMemoryGrowthMb = 2.0;      // and under 2 MB
constexpr double kFrameTimeShare = 0.05;     // the last ten minutes within 5 % of the first ten
constexpr size_t kWindowMinutes = 10;

void printCountHeads(FILE* out) {
  for (const char* name : kCountNames) fprintf(out, " %11s", name);
}

void printCounts(FILE* out, const SCounts& c) {
  for (int32_t v : c.value) fprintf(out, " %11d", v);
}

bool checkMemory(FILE* out, const char* what, double first, double last) {
  const double grown = last - first;
  const bool ok = grown < kMemoryGrowthMb && grown < first * kMemoryGrowthShare;
  fprintf(out, "  %s %s: %.2f MB after the first loop, %.2f MB after the last (%+.2f MB, %+.2f %%)\n",
          ok ? "pass" : "FAIL", what, first, last, grown, first > 0.0 ? 100.0 * grown / first : 0.0);
  return ok;
}

bool checkCounts(FILE* out, const char* what, const SCounts& first, const SCounts& last) {
  bool ok = true;
  std::string grown;
  for (int i = 0; i < kCountKinds; i++) {
    if (last.value[i] <= first.value[i]) continue;
    ok = false;
    grown += std::string(grown.empty() ? "" : ", ") + kCountNames[i] + " " + std::to_string(first.value[i]) +
             " -> " + std::to_string(last.value[i]);
  }
  fprintf(out, "  %s %s: %s\n", ok ? "pass" : "FAIL", what, ok ? "no count grew" : grown.c_str());
  return ok;
}

double meanFrameMs(const std::vector<SMinute>& minutes, size_t from, size_t count) {
  double sum = 0.0;
  for (size_t i = from; i < from + count; i++) sum += minutes[i].frameMs;
  return sum / double(count);
}

}  // namespace

void printTable(FILE* out, const SRun& run) {
  fprintf(out, "%6s %8s %8s %8s", "minute", "frames", "RSS MB", "heap MB");
  printCountHeads(out);
  fprintf(out, " %9s\n", "frame ms");
  for (const SMinute& m : run.minutes) {
    fprintf(out, "%6llu %8llu %8.2f %8.2f", (unsigned long long)m.minute, (unsigned long long)m.frames,
            m.memory.rssMb, m.memory.heapMb);
    printCounts(out, m.counts);
    fprintf(out, " %9.3f\n", m.frameMs);
  }
  fprintf(out, "\nback at the title after each loop (peak: the most held during the loop)\n");
  fprintf(out, "%6s %8s %8s %8s %8s %9s", "loop", "frames", "RSS MB", "heap MB", "held MB", "heap peak");
  printCountHeads(out);
  fprintf(out, "   peak:");
  printCountHeads(out);
  fprintf(out, "\n");
  for (size_t i = 0; i < run.loops.size(); i++) {
    const SLoop& l = run.loops[i];
    fprintf(out, "%6zu %8llu %8.2f %8.2f %8.2f %9.2f", i + 1, (unsigned long long)l.endFrame, l.memory.rssMb,
            l.memory.heapMb, l.memory.heldMb, l.heapPeakMb);
    printCounts(out, l.counts);
    fprintf(out, "        ");
    printCounts(out, l.peak);
    fprintf(out, "\n");
  }
}

bool judgeRun(FILE* out, const SRun& run) {
  bool ok = true;
  fprintf(out, "\nchecks:\n");
  // Memory and counts are compared where the loops end, back at the title, so that like is
  // compared with like: the first loop's end against the last one's.
  if (run.loops.size() < 2) {
    fprintf(out, "  FAIL loops: %zu ended, at least two are needed\n", run.loops.size());
    ok = false;
  } else {
    const SLoop& first = run.loops.front();
    const SLoop& last = run.loops.back();
    ok &= checkMemory(out, "resident memory", first.memory.rssMb, last.memory.rssMb);
    fprintf(out, "       by mapping:");
    for (int k = 0; k < kResidentKinds; k++)
      fprintf(out, "%s %s %+.2f MB", k ? "," : "", kResidentKindNames[k], last.resident.mb[k] - first.resident.mb[k]);
    fprintf(out, "; the allocator holds %+.2f MB\n", last.memory.heldMb - first.memory.heldMb);
    ok &= checkMemory(out, "heap in use", first.memory.heapMb, last.memory.heapMb);
    ok &= checkCounts(out, "counts at the title", first.counts, last.counts);
    // The first loop also plays the intro: the second is the first like the rest. Loops do not
    // play alike (the random numbers and the clocks run on from one to the next), so a loop's peaks
    // rise and fall by a few: what grows is what the last loop holds above every loop before it.
    if (run.loops.size() >= 3) {
      SCounts earlier = run.loops[1].peak;
      for (size_t i = 2; i + 1 < run.loops.size(); i++) raisePeaks(&earlier, run.loops[i].peak);
      ok &= checkCounts(out, "peak counts in a loop (the last against the most of those before)", earlier, last.peak);
    }
  }
  size_t hour = 0;
  while (hour < run.minutes.size() && run.minutes[hour].minute <= run.plannedMinutes) hour++;
  if (hour < 2 * kWindowMinutes) {
    fprintf(out, "  FAIL frame time: %zu minutes measured, %zu are needed\n", hour, 2 * kWindowMinutes);
    ok = false;
  } else {
    const double first = meanFrameMs(run.minutes, 0, kWindowMinutes);
    const double last = meanFrameMs(run.minutes, hour - kWindowMinutes, kWindowMinutes);
    const double change = first > 0.0 ? (last - first) / first : 0.0;
    const bool within = std::fabs(change) < kFrameTimeShare;
    fprintf(out, "  %s frame time: %.3f ms in the first ten minutes, %.3f ms in the last ten (%+.1f %%)\n",
            within ? "pass" : "FAIL", first, last, 100.0 * change);
    ok &= within;
  }
  // The campaign must play as scripted: a level that never reached its score is a fault too.
  if (!run.resumed.empty()) {
    fprintf(out, "  FAIL campaign: %zu levels never reached their score; their loops went on from the main menu at frames",
            run.resumed.size());
    for (uint64_t frame : run.resumed) fprintf(out, " %llu", (unsigned long long)frame);
    fprintf(out, "\n");
    ok = false;
  }
  fprintf(out, "verdict: %s\n", ok ? "PASS" : "FAIL");
  return ok;
}

}  // namespace soak
