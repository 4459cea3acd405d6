/*
 * Runs the demo builder as a child process, then mounts two pods before initialising textures and
 * fonts.
 */
#include "demofonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/state/dfont.h"
#include "engine/render/texture.h"

namespace testutil {

void startDemoFonts(const std::string& folder, PodHooks* hooks) {
  // A failed ASSERT returns only from this function, so the calling test runs on unless it checks
  // HasFatalFailure.
  ASSERT_EQ(system((std::string(MKDEMO_EXE) + " " + folder + " > /dev/null").c_str()), 0);
  std::string error;
  ASSERT_TRUE(hooks->mount("COMMON.POD", &error)) << error;
  ASSERT_TRUE(hooks->mount("W32ART.POD", &error)) << error;
  testing::internal::CaptureStdout();
  initTextureCache(64);
  initFonts();
  // Ends the capture, discarding its text.
  testing::internal::GetCapturedStdout();
}

}  // namespace testutil
