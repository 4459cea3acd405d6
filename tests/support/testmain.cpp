// The test binaries' main. What the tests leave open for the rest of the run is ended before the
// process ends: the leak checker stops every thread with a tracer at exit, and a driver's worker
// thread still running then (or ending just as it looks) can crash the tracer. The end of the run
// then holds no thread but the main one; one still running is named as a failure of the run.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/gpu/glcontext.h"
#include "platform/gpu/gpu.h"
#include "threadlist.h"

namespace {

class EndOfRun : public testing::Environment {
 public:
  void TearDown() override {
    // The OpenGL display is kept across tests; its driver (llvmpipe) runs rasteriser, compiler and
    // cache threads until it is ended.
    plat::gpu::releaseDevice();
    plat::gpu::closeOpenGL();
    EXPECT_EQ(testutil::otherThreadsOnceThey("", std::chrono::seconds(2)), "")
        << "threads still running at the end of the run";
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new EndOfRun);
  return RUN_ALL_TESTS();
}
