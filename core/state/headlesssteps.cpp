#include "core/state/headlesssteps.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/base/cnumbers.h"
#include "engine/base/fatal.h"
#include "engine/base/timer.h"

namespace headlesssteps {

constexpr double kShortestFixed = 0.001, kLongestFixed = 1.0;
// A window's frames: mostly 0.03 to 0.13 s; one in 32 a hitch from 0.13 s to the cap, half of
// those at the cap itself.
constexpr double kShortest = 0.03, kLongest = 0.13, kCap = 0.25;
constexpr uint32_t kHitchOneIn = 32;

uint32_t ticksOf(double seconds) { return uint32_t(std::lround(seconds * kTicksPerSecond)); }

// A well-mixed 64-bit value of the seed and the step, so step n's time is fixed whatever came
// before it. The game's generator stays untouched: the clock must not move its sequence.
uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A fraction 0..1 from 24 bits of the value.
double fraction(uint64_t bits) { return double(bits & 0xFFFFFF) / double(0xFFFFFF); }

bool parseSeconds(const char* text, double* out) {
  const char* end = nullptr;
  return scanFiniteC(text, out, &end) && end && *end == 0;
}

}  // namespace headlesssteps

bool parseHeadlessSteps(const char* fixed, const char* sequence, SHeadlessSteps* out, std::string* error) {
  using namespace headlesssteps;
  const bool hasFixed = fixed && *fixed, hasSequence = sequence && *sequence;
  *out = SHeadlessSteps{};
  if (hasFixed && hasSequence) {
    *error = std::string(kFrameTimeVariable) + " and " + kFrameTimesVariable + " are given together";
    return false;
  }
  if (hasFixed) {
    double seconds = 0;
    if (!parseSeconds(fixed, &seconds) || seconds < kShortestFixed || seconds > kLongestFixed) {
      *error = std::string(kFrameTimeVariable) + "=" + fixed + ": seconds from 0.001 to 1 expected";
      return false;
    }
    out->fixedTicks = ticksOf(seconds);
    return true;
  }
  if (hasSequence) {
    const char* seed = strncmp(sequence, "window:", 7) == 0 ? sequence + 7 : nullptr;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = seed && *seed >= '0' && *seed <= '9' ? strtoull(seed, &end, 10) : 0;
    if (!seed || !end || end == seed || *end || errno) {
      *error = std::string(kFrameTimesVariable) + "=" + sequence + ": window:<seed> expected";
      return false;
    }
    out->kind = SHeadlessSteps::kWindow;
    out->seed = value;
  }
  return true;
}

uint32_t headlessStepTicks(const SHeadlessSteps& steps, uint64_t n) {
  using namespace headlesssteps;
  if (steps.kind == SHeadlessSteps::kFixed) return steps.fixedTicks;
  const uint64_t bits = mix(steps.seed * 0x2545F4914F6CDD1Dull ^ mix(n));
  if ((bits >> 32) % kHitchOneIn == 0) {
    if ((bits >> 40) & 1) return ticksOf(kCap);
    return ticksOf(kLongest + (kCap - kLongest) * fraction(bits));
  }
  return ticksOf(kShortest + (kLongest - kShortest) * fraction(bits));
}

uint32_t longestHeadlessStepTicks(const SHeadlessSteps& steps) {
  return steps.kind == SHeadlessSteps::kFixed ? steps.fixedTicks : headlesssteps::ticksOf(headlesssteps::kCap);
}

const SHeadlessSteps& runHeadlessSteps() {
  static std::optional<SHeadlessSteps> steps;
  if (!steps) {
    SHeadlessSteps read;
    std::string error;
    if (!parseHeadlessSteps(getenv(kFrameTimeVariable), getenv(kFrameTimesVariable), &read, &error))
      FATAL("%s", error.c_str());
    steps = read;
  }
  return *steps;
}
