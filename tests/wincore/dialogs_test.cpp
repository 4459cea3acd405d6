// Dialogs on real widgets (Qt's offscreen platform): the video options dialog driven through its
// controls, the control wrappers' rules, and the program's Cancel path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "platform/dialogs/dialogs.h"
#include "wincore/dialog.h"
#include "wincore/settings.h"
#include "wincore/videoopts.h"

namespace {

// The test's steps run inside the modal loop once the dialog is up.
std::function<void(HWND)> gSteps;
// A plain function for setDialogDriver that forwards to whatever lambda the test stored. gSteps
// must be set before a dialog runs, as calling an empty std::function throws.
void runSteps(HWND dialog) { gSteps(dialog); }

// Runs showVideoOptions() against a fake render back end. The dialog writes to program globals, so
// SetUp saves them and TearDown puts them back; the game's display size is redirected to the
// fixture's own width_, height_ and depth_.
class VideoOptions : public testing::Test {
 protected:
  void SetUp() override {
    // Qt reads this when its application object is made, so it has to be set before the first
    // dialog.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    savedDisplay_ = gDisplay;
    savedGeometry_ = gWindowGeometry;
    memcpy(savedPath_, gRendererDLLPath, sizeof savedPath_);
    savedSettings_[0] = gCurrentBoard;
    savedSettings_[1] = gTextureDetail;
    savedSettings_[2] = gUseHardwareVertexBuffers;
    savedSettings_[3] = gShowVideoOptions;
    plat::setDialogDriver(runSteps);
    setGameDisplayRecord(&width_, &height_, &depth_);
    gShowVideoOptions = 1;
    gCurrentBoard = 0;
  }
  void TearDown() override {
    plat::setDialogDriver(nullptr);
    setGameDisplayRecord(nullptr, nullptr, nullptr);
    setRenderBackEnd(savedBackEnd_);
    gDisplay = savedDisplay_;
    gWindowGeometry = savedGeometry_;
    memcpy(gRendererDLLPath, savedPath_, sizeof savedPath_);
    gCurrentBoard = savedSettings_[0];
    gTextureDetail = savedSettings_[1];
    gUseHardwareVertexBuffers = savedSettings_[2];
    gShowVideoOptions = savedSettings_[3];
  }

  // A back end with the given adapters (none binds when count is -1).
  static int gAdapterCount;
  // A count of -1 makes the open itself fail, while 0 opens a back end that then lists no card.
  // The two lead to different texts in the card list.
  static int open(HWND, const SRenderOptions*) { return gAdapterCount >= 0; }
  static int select(int) { return 1; }
  // The caller may pass null descriptions to get the count alone. There are two names, so
  // useAdapters() must not be given more than 2.
  static int adapters(int* count, const char**, const char** descriptions, uint32_t*, uint32_t*) {
    *count = gAdapterCount;
    static const char* names[] = {"First card", "Second card"};
    for (int i = 0; descriptions && i < gAdapterCount; i++) descriptions[i] = names[i];
    return 1;
  }
  static void fill(SRenderApi* api) {
    api->APIDLLopen = open;
    api->APIDLLselectAdapter = select;
    api->APIDLLgetAdapters = adapters;
  }
  // The count is static because the slots are plain function pointers and have no fixture object
  // to read it from.
  void useAdapters(int count) {
    gAdapterCount = count;
    setRenderBackEnd(fill);
  }

  // Reads the text of the selected entry, cut to 63 characters and a terminator.
  static std::string comboText(HWND dialog, int id) {
    CDlgComboBox box;
    box.attach(dialog, id);
    char text[64];
    box.getText(box.getCurSel(), text, sizeof text);
    return text;
  }

  int32_t width_ = 640, height_ = 480, depth_ = 16;
  RenderBackEndFill savedBackEnd_ = nullptr;
  SDisplay savedDisplay_;
  SWindowGeometry savedGeometry_;
  char savedPath_[256];
  int32_t savedSettings_[4];
};
int VideoOptions::gAdapterCount = 0;

TEST_F(VideoOptions, OpensWithTheSettingsAndConfirmsTheChoice) {
  useAdapters(2);
  height_ = 1024;  // no such resolution: the first is offered
  gCurrentBoard = 3;  // beyond the list: the first card
  std::string resolution, card;
  bool okEnabled = false;
  // The controls exist only while the dialog runs, so the steps copy what they see into locals and
  // the checks follow after showVideoOptions() returns.
  gSteps = [&](HWND dialog) {
    resolution = comboText(dialog, 102);
    card = comboText(dialog, 103);
    okEnabled = plat::isEnabled(plat::getDlgItem(dialog, 1));
    CDlgComboBox list;
    list.attach(dialog, 102);
    // Starting at -1 searches from the first entry.
    list.setCurSel(list.findString("1152 x 864", true, -1));
    plat::sendMessage(plat::getDlgItem(dialog, 109), plat::kBmClick, 0, 0);
    plat::sendMessage(plat::getDlgItem(dialog, 1), plat::kBmClick, 0, 0);
  };
  EXPECT_EQ(showVideoOptions(), 1);
  EXPECT_EQ(resolution, "640 x 480");
  EXPECT_EQ(card, "First card");
  EXPECT_TRUE(okEnabled);
  EXPECT_EQ(width_, 1152);
  EXPECT_EQ(height_, 864);
  EXPECT_EQ(depth_, 32);
  EXPECT_EQ(gDisplay.width, 1152);
  EXPECT_EQ(gDisplay.bpp, 32);
  EXPECT_EQ(gTextureDetail, 1);
  EXPECT_EQ(gShowVideoOptions, 0);
  // The board index 3 from before is replaced by the card actually chosen.
  EXPECT_EQ(gCurrentBoard, 0);
  // The back end is bound only to list the cards and is released again afterwards.
  EXPECT_FALSE(isRenderApiBound());
}

// Without a back end or a card only Cancel is left; Esc cancels as the close box does.
TEST_F(VideoOptions, WithoutACardOkStaysDisabled) {
  struct SCase {
    int adapters;
    const char* text;
  } cases[] = {{-1, "Cannot load DLL"}, {0, "No 3D cards found"}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.text);
    useAdapters(c.adapters);
    std::string card;
    // Both start as true, so the checks below fail if the steps never ran.
    bool okEnabled = true, listEnabled = true;
    gSteps = [&](HWND dialog) {
      card = comboText(dialog, 103);
      okEnabled = plat::isEnabled(plat::getDlgItem(dialog, 1));
      listEnabled = plat::isEnabled(plat::getDlgItem(dialog, 103));
      plat::sendMessage(plat::getDlgItem(dialog, 1), plat::kBmClick, 0, 0);  // refused: disabled
      // The refused click leaves the dialog open, so the steps must close it or the modal loop
      // would not end.
      plat::sendMessage(dialog, plat::kWmClose, 0, 0);
    };
    EXPECT_EQ(showVideoOptions(), 0) << c.text;
    EXPECT_EQ(card, c.text);
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(listEnabled);
    // Cancel keeps the flag set, which the second case relies on to get a dialog at all.
    EXPECT_EQ(gShowVideoOptions, 1);
  }
}

TEST_F(VideoOptions, HeadlessWithoutADriverConfirmsTheDefaults) {
  useAdapters(1);
  plat::setDialogDriver(nullptr);
  // The width is still 640, and the result is 800: the resolution offered is picked by the height,
  // 600, not by the width.
  height_ = 600;
  EXPECT_EQ(showVideoOptions(), 1);
  EXPECT_EQ(width_, 800);
  EXPECT_EQ(gShowVideoOptions, 0);
  // With the flag clear no dialog runs and the display still takes the game's size.
  width_ = 1024;
  height_ = 768;
  EXPECT_EQ(showVideoOptions(), 1);
  EXPECT_EQ(gDisplay.width, 1024);
  EXPECT_EQ(gDisplay.height, 768);
}

// A tool dialog with one control of each kind, made modeless and never shown.
const plat::DialogControl kToolControls[] = {
    {plat::ControlKind::DropDownList, 10, "", 5, 5, 100, 60},
    {plat::ControlKind::TabControl, 11, "", 5, 25, 150, 80},
    {plat::ControlKind::PushButton, 12, "", 160, 5, 30, 14},
    {plat::ControlKind::MultiSelectListBox, 13, "", 160, 25, 60, 60},
    {plat::ControlKind::Edit, 14, "abcdef", 5, 110, 100, 12},
    {plat::ControlKind::TrackBar, 15, "", 110, 110, 100, 12},
};
// The last number is the count of entries in kToolControls and must change with the table.
const plat::DialogTemplate kToolDialog = {"Tool", 8, "MS Sans Serif", 230, 130, kToolControls, 6};

// The dialog is modeless, so no loop runs and the tests call the control wrappers directly. They
// attach by the ids 10 to 15 of the template.
class ControlWrappers : public testing::Test {
 protected:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The template has to be registered under 900 before createModeless() asks for that number.
    plat::registerDialogTemplate(900, &kToolDialog);
    ASSERT_TRUE(dialog_.createModeless(900, nullptr));
    ASSERT_NE(dialog_.handle, nullptr);
  }
  CDialog dialog_;
};

TEST_F(ControlWrappers, TextCopiesAreCutAndTerminated) {
  CDlgComboBox combo;
  combo.attach(dialog_.handle, 10);
  EXPECT_EQ(combo.addString("0123456789"), 0);
  char small[5];
  // Filled with x so that a missing terminator would show. Five bytes hold four characters and the
  // zero: "0123".
  memset(small, 'x', sizeof small);
  combo.getText(0, small, sizeof small);
  EXPECT_STREQ(small, "0123");
  combo.addString("Short");
  EXPECT_EQ(combo.findString("sh", false, -1), 1);
  EXPECT_EQ(combo.findString("sh", true, -1), -1);

  CDlgListBox list;
  list.attach(dialog_.handle, 13);
  for (const char* t : {"a", "b", "c", "d", "e"}) list.addString(t);
  // The size passed counts, not the array's: 2 leaves room for one character and the terminator.
  list.getText(2, small, 2);
  EXPECT_STREQ(small, "c");
  // Both ends are included: 1 to 3 are selected, then 2 and 3 are taken off, which leaves item 1
  // alone.
  list.selectRange(1, 3, true);
  list.selectRange(2, 3, false);
  int32_t items[5];
  ASSERT_EQ(list.getSelItems(items, 5), 1);
  EXPECT_EQ(items[0], 1);
  EXPECT_TRUE(list.isSelected(1));

  CDlgEdit edit;
  edit.attach(dialog_.handle, 14);
  char line[3];
  // The result counts the copied characters without the terminator: 2 from a 3-byte buffer.
  EXPECT_EQ(edit.getLine(0, line, sizeof line), 2);
  EXPECT_STREQ(line, "ab");
  edit.setSel(1, 4);
  int start = 0, end = 0;
  edit.getSel(&start, &end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 4);
  // The length is that of the whole line, "abcdef", whatever is selected.
  EXPECT_EQ(edit.lineLength(), 6);

  CDlgTrackBar track;
  track.attach(dialog_.handle, 15);
  // A negative low end checks that the sign survives the round trip.
  track.setRange(-5, 40, false);
  int low = 0, high = 0;
  track.getRange(&low, &high);
  EXPECT_EQ(low, -5);
  EXPECT_EQ(high, 40);
}

TEST_F(ControlWrappers, TheTabControlTakesTwentyFourPages) {
  CDlgTabControl tabs;
  tabs.attach(dialog_.handle, 11);
  CWindow pages[2];
  // Two windows alternate over the 24 pages: even indexes hold pages[0], odd ones pages[1]. The
  // checks below tell from this which page moved.
  for (int i = 0; i < 24; i++) EXPECT_EQ(tabs.addPage(std::to_string(i).c_str(), &pages[i % 2]), i);
  EXPECT_EQ(tabs.addPage("25th", &pages[0]), -1);
  EXPECT_EQ(tabs.count, 24);
  // Inserting is refused like adding while the control is full; deletePage() then makes room for
  // one.
  EXPECT_EQ(tabs.insertPage(0, "again", &pages[0]), -1);
  EXPECT_TRUE(tabs.deletePage(0));
  EXPECT_EQ(tabs.pages[0], &pages[1]);
  // After the deletion the windows run 1, 0, 1, 0 and so on. Inserting pages[0] at 1 pushes the
  // old entry there, also pages[0], to 2.
  EXPECT_EQ(tabs.insertPage(1, "middle", &pages[0]), 1);
  EXPECT_EQ(tabs.pages[1], &pages[0]);
  EXPECT_EQ(tabs.pages[2], &pages[0]);
}

TEST_F(ControlWrappers, TheColourButtonMakesAFaceOnlyForANewColour) {
  CDlgColourButton button;
  button.attach(dialog_.handle, 12);
  // The counter runs for the whole program, so only the difference from here means anything.
  const int before = plat::bitmapsCreated();
  button.setColour(0x123456);
  EXPECT_EQ(button.colour, 0xFF123456u);
  EXPECT_EQ(plat::bitmapsCreated(), before + 1);
  button.setColour(0x00123456);  // the same colour: alpha is forced
  EXPECT_EQ(plat::bitmapsCreated(), before + 1);
  button.clearColour();
  EXPECT_EQ(button.bitmap, nullptr);
  // Without a window the colour is kept and nothing is made.
  CDlgColourButton loose;
  loose.setColour(0xFF0000);
  EXPECT_EQ(loose.colour, 0xFFFF0000u);
  EXPECT_EQ(plat::bitmapsCreated(), before + 1);
}

}  // namespace
