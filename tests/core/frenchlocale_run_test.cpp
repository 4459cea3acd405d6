// Under a French player's locale: the first start's video options dialog starts the dialog toolkit,
// which takes the process's locale from the environment as it starts. Afterwards the numbers the
// game shows and logs read as they do on every later start, which opens no dialog: with points.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>

#include "commalocale.h"
#include "engine/base/textutil.h"
#include "firststart.h"
#include "testutil.h"
#include "workfolder.h"

namespace {

// Every category of the process's locale, by name.
std::string categories() {
  std::string out;
  for (const auto& [name, category] : {std::pair{"LC_NUMERIC", LC_NUMERIC}, {"LC_TIME", LC_TIME},
                                       {"LC_COLLATE", LC_COLLATE}, {"LC_MONETARY", LC_MONETARY},
                                       {"LC_MESSAGES", LC_MESSAGES}})
    out += std::string(name) + "=" + setlocale(category, nullptr) + ";";
  return out;
}

TEST(FrenchLocaleRun, NumbersReadAsOnEveryStartAfterTheFirstDialog) {
  std::string reason;
  const std::string locale = testutil::frenchLocale(&reason);
  if (locale.empty()) GTEST_SKIP() << reason;
  testutil::ScopedVariable all("LC_ALL", locale.c_str());
  testutil::ScopedVariable lang("LANG", locale.c_str());
  testutil::CLocalePath path;

  const std::string before = categories();
  testutil::WorkFolder work;
  std::filesystem::create_directories(work / "system");
  testutil::firstStartDialog();
  if (HasFatalFailure()) return;

  EXPECT_EQ(categories(), before);
  EXPECT_STREQ(localeconv()->decimal_point, ".");
  // The debug overlay's lines, as it formats them.
  char shown[128];
  snprintf(shown, sizeof shown, "HeroPos: %4.2f,%4.2f,%4.2f", 2.0, 0.0, 4.0);
  EXPECT_STREQ(shown, "HeroPos: 2.00,0.00,4.00");
  snprintf(shown, sizeof shown, "FR: %8.3f", 14.847);
  EXPECT_STREQ(shown, "FR:   14.847");
  // The debug log's, formatted before they reach it: a heap report and a size.
  snprintf(shown, sizeof shown, "Total: %.1fk", 168832.7);
  EXPECT_STREQ(shown, "Total: 168832.7k");
  formatByteSize(1126.4, shown);
  EXPECT_STREQ(shown, "1.1KB");
}

}  // namespace
