// The clipboard headless: the text put there is read back from inside the process.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/clipboard.h"
#include "platform/window/msgbox.h"

namespace {

TEST(Clipboard, HeadlessKeepsTheTextInTheProcess) {
  bool wasHeadless = plat::headless();
  plat::setHeadless(true);
  std::string text = "unchanged";
  ASSERT_TRUE(plat::setClipboardText("first line\nsecond"));
  ASSERT_TRUE(plat::getClipboardText(&text));
  EXPECT_EQ(text, "first line\nsecond");
  ASSERT_TRUE(plat::setClipboardText(nullptr));
  ASSERT_TRUE(plat::getClipboardText(&text));
  EXPECT_EQ(text, "");
  plat::setHeadless(wasHeadless);
}

}  // namespace
