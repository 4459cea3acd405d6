// Loading a mission leaves every actor class at the load version the mission was saved in, as the
// game wants until the next load. Tests in this binary share one program, so each starts with
// every class back at its latest version; a test that loads old blocks sets the versions it needs.
#include <gtest/gtest.h>

#include "core/state/actortype.h"

namespace loadversions {

class CLatestVersions : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { resetActorTypeLoadVersions(); }
};

const bool gRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new CLatestVersions);
  return true;
}();

}  // namespace loadversions
