/*
 * Runs the caller's step at three frame rates in turn and stops the process at the first bad
 * frame. The state is not reset between rates, so each rate carries on from where the last one
 * ended.
 */
#include "fuzzstep.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

void stepFrames(const char* what, const std::function<void(float dt)>& step, const std::function<bool()>& finite,
                int framesPerRate) {
  for (int rate : {8, 30, 60}) {
    const float dt = 1.0f / float(rate);
    for (int frame = 0; frame < framesPerRate; frame++) {
      const auto start = std::chrono::steady_clock::now();
      step(dt);
      // Only the step is timed, not the finite check. That check is judged first, so a frame that
      // fails both is reported as not finite.
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!finite()) {
        fprintf(stderr, "FINDING: %s: not finite after frame %d at %d fps\n", what, frame + 1, rate);
        abort();
      }
      if (took > 1.0) {
        fprintf(stderr, "FINDING: %s: frame %d at %d fps took %.2f s\n", what, frame + 1, rate, took);
        abort();
      }
    }
  }
}

}  // namespace fuzz
