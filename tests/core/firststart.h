// A player's first start: no settings file, so reading the settings asks for the video options
// dialog, which confirms its defaults headless. The dialog starts the dialog toolkit, which takes
// the process's locale from the environment.
#pragma once

#include <gtest/gtest.h>

#include "core/game/game.h"
#include "core/startup/settingsfile.h"
#include "directx/rendd3d.h"
#include "engine/base/settings.h"
#include "wincore/videoopts.h"

namespace testutil {

// Fails the test (fatally) when the settings do not ask for the dialog or the dialog does not
// confirm; callers check HasFatalFailure().
inline void firstStartDialog() {
  registerSettingsSections();
  gGame = CGame();
  testing::internal::CaptureStdout();
  readSettings();
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(gShowVideoOptions, 1);
  registerRenderBackEnd();
  setGameDisplayRecord(&gGame.gamePIXX, &gGame.gamePIXY, &gGame.gameBPP);
  ASSERT_EQ(showVideoOptions(), 1);
  setGameDisplayRecord(nullptr, nullptr, nullptr);
}

}  // namespace testutil
