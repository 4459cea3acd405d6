// Tests in this binary share one program: the main window may stay from test to test, as it does
// in the game, but a test leaves no other window behind, the program active and no quit request.
// A test that leaves something behind fails here, named, instead of a later test in a shuffled run.
#include <gtest/gtest.h>

#include "platform/window/windowstate.h"
#include "wincore/window.h"
#include "wincore/winrun.h"

namespace {

class CLeftoverCheck : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo& test) override {
    int others = 0;
    for (plat::Window* w : plat::liveWindows())
      if (w->self != gMainWindowHandle) others++;
    if (others != 0 || gApplication.active != 1 || gQuitRequested)
      ADD_FAILURE() << test.test_suite_name() << "." << test.name() << " left behind: " << others
                    << " windows besides the main one, active " << gApplication.active << ", quit "
                    << gQuitRequested;
  }
};

const bool gRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new CLeftoverCheck);
  return true;
}();

}  // namespace
