// Dockable tool windows on the headless window layer: docking arithmetic, dragging and layouts.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ini.h"
#include "platform/window/msgbox.h"
#include "testutil.h"
#include "wincore/dockablewindow.h"
#include "wincore/winrun.h"

namespace {

struct SRect {
  int x, y, width, height;
  bool operator==(const SRect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SRect& r) {
  return out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

SRect rectOf(CWindow& w) {
  SRect r{};
  plat::getWindowRect(w.handle, &r.x, &r.y, &r.width, &r.height);
  return r;
}

class DockableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::setHeadless(true);
    registerMainWindowClass();
    plat::resetInputState();
    SWindowCreate r{0, plat::kWsPopup | plat::kWsVisible, gApplication.name, "owner", 100, 100, 640, 480,
                    nullptr, nullptr, nullptr};
    ASSERT_TRUE(owner.create(r));
  }
  void TearDown() override { tools.clear(); }

  CDockableWindow* makeTool(const char* name) {
    auto tool = std::make_unique<CDockableWindow>();
    SWindowCreate r{0, 0, gApplication.name, name, 0, 0, 200, 100, owner.handle, nullptr, nullptr};
    EXPECT_TRUE(tool->create(r));
    tool->setName(name);
    tool->setAllowedSides(kDockLeft | kDockRight | kDockTop | kDockBottom);
    tool->setVisible(1);
    tools.push_back(std::move(tool));
    return tools.back().get();
  }
  SRect ownerArea() {
    int32_t a[4];
    owner.getDockClientRect(a, nullptr);
    return {a[0], a[1], a[2] - a[0], a[3] - a[1]};
  }

  CWindow owner;
  std::vector<std::unique_ptr<CDockableWindow>> tools;
};

TEST_F(DockableTest, DockedWindowsTakeTheirEdgesInSideAndPriorityOrder) {
  CDockableWindow* left = makeTool("left");  // registered first, docked to the lower-sorting side
  CDockableWindow* top1 = makeTool("top1");
  CDockableWindow* top2 = makeTool("top2");
  EXPECT_EQ(rectOf(*top1), (SRect{10, 10, 208, 124}));  // floating: the client size plus the frame
  left->dockToSide(kDockLeft);
  top1->dockToSide(kDockTop);
  top2->dockToSide(kDockTop);

  // Top sorts before left, so both top windows span the full width and the left one starts
  // below them; each docked thickness is the docked size plus the 2-pixel edge.
  EXPECT_EQ(rectOf(*top1), (SRect{0, 0, 640, 152}));
  EXPECT_EQ(rectOf(*top2), (SRect{0, 152, 640, 152}));
  EXPECT_EQ(rectOf(*left), (SRect{0, 304, 202, 176}));
  EXPECT_EQ(ownerArea(), (SRect{202, 304, 438, 176}));
  EXPECT_EQ(gWindowManager->docked[0], top1);
  EXPECT_EQ(gWindowManager->docked[2], left);
  EXPECT_EQ(left->dockedWidth, 200);  // the layout's own moves leave the sizes as they were

  // Hiding one gives its room back; the owner's resize lays them out again.
  top1->setVisible(0);
  EXPECT_EQ(rectOf(*top2), (SRect{0, 0, 640, 152}));
  owner.resize(800, 600, true);
  EXPECT_EQ(rectOf(*top2), (SRect{0, 0, 800, 152}));
  EXPECT_EQ(rectOf(*left), (SRect{0, 152, 202, 448}));

  // Hit testing: the gripper is the caption, the inner 5 pixels the resize edge.
  EXPECT_EQ(left->hitTest(50, 3), kHitCaption);
  EXPECT_EQ(left->hitTest(199, 100), kHitRight);
  EXPECT_EQ(left->hitTest(50, 100), kHitClient);
  EXPECT_EQ(top2->hitTest(3, 50), kHitCaption);
  EXPECT_EQ(top2->hitTest(100, 150), kHitBottom);
}

TEST_F(DockableTest, DraggingFloatsAndDocksAndEscapeOrControlKeepItFloating) {
  CDockableWindow* tool = makeTool("tool");
  tool->dockToSide(kDockLeft);
  ASSERT_EQ(rectOf(*tool), (SRect{0, 0, 202, 480}));

  // Grab the gripper (screen: the owner's client starts at 100, 100) and drop mid-owner.
  ASSERT_TRUE(tool->beginDrag(150, 104));
  EXPECT_EQ(gDockDrag.side, kDockLeft);  // still over the left edge
  tool->dragTo(450, 304);
  EXPECT_EQ(gDockDrag.side, 0);
  EXPECT_EQ(gDockDrag.frameState, 0);
  tool->endDrag(450, 304);
  EXPECT_FALSE(tool->isDocked());
  EXPECT_EQ(gDockDrag.window, nullptr);
  EXPECT_EQ(rectOf(*tool), (SRect{400, 300, 208, 124}));
  EXPECT_EQ(ownerArea(), (SRect{0, 0, 640, 480}));

  // Back to the right edge: the frame reaches it, so the window docks there.
  ASSERT_TRUE(tool->beginDrag(410, 305));
  tool->dragTo(700, 305);
  EXPECT_EQ(gDockDrag.side, kDockRight);
  EXPECT_EQ(gDockDrag.frameState, 1);
  tool->endDrag(700, 305);
  EXPECT_TRUE(tool->isDocked());
  EXPECT_EQ(tool->getDockSide(), kDockRight);
  EXPECT_EQ(rectOf(*tool), (SRect{438, 0, 202, 480}));

  // With Control held the same move floats.
  ASSERT_TRUE(tool->beginDrag(540, 104));
  plat::inputKey(0x1D, false, 17, true);
  pumpWindowMessages();
  tool->endDrag(740, 104);
  plat::inputKey(0x1D, false, 17, false);
  pumpWindowMessages();
  EXPECT_FALSE(tool->isDocked());
  SRect floating = rectOf(*tool);

  // Escape cancels: the window stays where it was.
  ASSERT_TRUE(tool->beginDrag(floating.x + 20, floating.y + 5));
  tool->dragTo(100, 300);
  plat::inputKey(0x01, false, 27, true);
  pumpWindowMessages();
  EXPECT_EQ(gDockDrag.window, nullptr);
  tool->endDrag(100, 300);  // no drag runs any more
  EXPECT_FALSE(tool->isDocked());
  EXPECT_EQ(rectOf(*tool), floating);
}

TEST_F(DockableTest, TheGripperDragsAndADoubleClickTogglesThroughTheWindowProcedure) {
  CDockableWindow* tool = makeTool("tool");
  tool->dockToSide(kDockTop);
  auto at = [](int x, int y) { return intptr_t((y & 0xFFFF) << 16 | (x & 0xFFFF)); };
  // A press outside the gripper starts nothing.
  plat::sendMessage(tool->handle, plat::kWmLButtonDown, plat::kMkLButton, at(50, 50));
  EXPECT_EQ(gDockDrag.window, nullptr);
  plat::sendMessage(tool->handle, plat::kWmLButtonDown, plat::kMkLButton, at(4, 50));
  EXPECT_EQ(gDockDrag.window, tool);
  EXPECT_EQ(plat::getCapture(), tool->handle);
  // Client coordinates of the docked window are the owner's; the cursor ends mid-owner.
  plat::sendMessage(tool->handle, plat::kWmMouseMove, plat::kMkLButton, at(300, 250));
  plat::sendMessage(tool->handle, plat::kWmLButtonUp, 0, at(300, 250));
  EXPECT_EQ(gDockDrag.window, nullptr);
  EXPECT_EQ(plat::getCapture(), nullptr);
  EXPECT_FALSE(tool->isDocked());
  EXPECT_EQ(rectOf(*tool), (SRect{396, 300, 208, 124}));

  tool->dockToSide(kDockTop);
  plat::sendMessage(tool->handle, plat::kWmLButtonDblClk, plat::kMkLButton, at(4, 50));
  EXPECT_FALSE(tool->isDocked());
  plat::sendMessage(tool->handle, plat::kWmSettingChange, 0, 0);
  EXPECT_FALSE(tool->isDocked());
}

TEST_F(DockableTest, LayoutsWrittenToAnIniRestoreTheSameRectangles) {
  testutil::TempFolder folder;
  std::string iniPath = folder / "layout.ini";
  std::vector<SRect> before;
  {
    CDockableWindow* a = makeTool("a");
    CDockableWindow* b = makeTool("b");
    CDockableWindow* c = makeTool("c");
    b->dockedHeight = 80;
    b->dockToSide(kDockBottom);
    a->dockToSide(kDockRight);
    c->floatX = 300;
    c->floatY = 200;
    c->setDocked(0);
    before = {rectOf(*a), rectOf(*b), rectOf(*c)};

    SDockLayoutList list;
    for (const char* name : {"a", "b", "c"}) EXPECT_EQ(addDockLayout(&list, name), 1);
    EXPECT_EQ(addDockLayout(&list, "b"), 0);
    captureDockLayouts(&list);
    EXPECT_EQ(list.records[1].dockedSizeY, 80);
    CIniFile ini(iniPath.c_str());
    writeDockLayouts(&list, &ini, "dock_");
    clearDockLayouts(&list);
    tools.clear();
  }
  EXPECT_NE(testutil::readText(iniPath).find("[dock_b]"), std::string::npos);

  // Fresh windows in another order, read back and applied.
  CDockableWindow* c = makeTool("c");
  CDockableWindow* b = makeTool("b");
  CDockableWindow* a = makeTool("a");
  SDockLayoutList list;
  for (const char* name : {"a", "b", "c", "missing"}) addDockLayout(&list, name);
  CIniFile ini(iniPath.c_str());
  readDockLayouts(&list, &ini, "dock_");
  EXPECT_EQ(list.records[3].docked, -1);
  applyDockLayouts(&list);
  EXPECT_EQ(gSizeMoveDepth, 0);
  EXPECT_EQ(rectOf(*a), before[0]);
  EXPECT_EQ(rectOf(*b), before[1]);
  EXPECT_EQ(rectOf(*c), before[2]);

  // A record with only the side set moves the docked window to that side and nothing else.
  SDockLayout sideOnly;
  sideOnly.dockSide = kDockLeft;
  applyDockLayout(b, sideOnly);
  EXPECT_TRUE(b->isDocked());
  EXPECT_EQ(b->getDockSide(), kDockLeft);
  EXPECT_EQ(b->dockedHeight, 80);
  clearDockLayouts(&list);
}

// A layout file edited by hand or damaged: sizes and places no window can have are ignored like
// missing keys, so the window keeps its own and the owner's layout stays inside its client area.
TEST_F(DockableTest, ALayoutFileWithImpossibleSizesKeepsTheWindowsOwn) {
  testutil::TempFolder folder;
  std::string iniPath = folder / "layout.ini";
  std::ofstream(iniPath, std::ios::binary) <<
                      "[dock_a]\ndocked=1\ndockSide=1\ndockedSizeX=2147483647\nfloatSizeX=2147483600\n"
                      "floatSizeY=99999999\nfloatPosX=2147483000\nvisible=1\n"
                      "[dock_b]\ndocked=1\ndockSide=8\ndockedSizeY=2147483645\nvisible=1\n";
  CDockableWindow* a = makeTool("a");
  CDockableWindow* b = makeTool("b");
  SDockLayoutList list;
  addDockLayout(&list, "a");
  addDockLayout(&list, "b");
  CIniFile ini(iniPath.c_str());
  readDockLayouts(&list, &ini, "dock_");
  applyDockLayouts(&list);
  clearDockLayouts(&list);
  EXPECT_EQ(a->getDockSide(), kDockLeft);
  EXPECT_EQ(b->getDockSide(), kDockTop);
  EXPECT_EQ(a->getDockedWidth(), 200);
  EXPECT_EQ(b->getDockedHeight(), 150);
  EXPECT_EQ(rectOf(*b), (SRect{0, 0, 640, 152}));  // the default size and resize edge
  EXPECT_EQ(rectOf(*a), (SRect{0, 152, 202, 480 - 152}));
  a->setDocked(0);
  EXPECT_EQ(a->floatWidth, 200);
  EXPECT_EQ(a->floatHeight, 100);
  EXPECT_EQ(a->floatX, 10);
}

}  // namespace
