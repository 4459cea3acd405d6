#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/net/drop.h"
#include "platform/window/sdlevents.h"
#include "platform/window/window.h"
#include "platform/window/windowstate.h"
#include "wincore/droptarget.h"

namespace {

// Counts what reaches the target on top of its own answers.
class CCountingTarget : public CKVIDropTarget {
 public:
  plat::HResult Drop(plat::DropData* dropped, uint32_t keyState, plat::DropPoint point,
                     uint32_t* effect) override {
    drops++;
    lastText = dropped ? dropped->text() : "";
    heldDuringDrop = data != nullptr;
    return CKVIDropTarget::Drop(dropped, keyState, point, effect);
  }
  int drops = 0;
  std::string lastText;
  bool heldDuringDrop = false;
};

intptr_t plainProc(HWND w, uint32_t m, uintptr_t a, intptr_t b) { return plat::defWindowProc(w, m, a, b); }

TEST(DropTarget, AnswersAsTheDragGoes) {
  auto* target = new CKVIDropTarget;
  EXPECT_EQ(target->AddRef(), 1u);
  uint32_t effect = 0;
  EXPECT_EQ(target->DragOver(0, {0, 0}, &effect), plat::kEUnexpected);
  EXPECT_EQ(target->Drop(nullptr, 0, {0, 0}, &effect), plat::kEUnexpected);
  EXPECT_EQ(target->DragEnter(nullptr, 0, {0, 0}, &effect), plat::kEInvalidArg);

  auto* data = new plat::DropData(plat::DropData::Kind::Text, "x");
  EXPECT_EQ(target->DragEnter(data, 0, {1, 2}, &effect), plat::kSOk);
  EXPECT_EQ(effect, plat::kDropEffectCopy);
  EXPECT_EQ(data->addRef(), 3u);  // ours, the target's, this one
  data->release();
  EXPECT_EQ(target->DragOver(0, {3, 4}, &effect), plat::kSOk);
  EXPECT_EQ(target->DragLeave(), plat::kSOk);
  EXPECT_EQ(target->data, nullptr);

  void* out = nullptr;
  EXPECT_EQ(target->QueryInterface(plat::InterfaceId::DropTarget, &out), plat::kSOk);
  EXPECT_EQ(out, target);
  EXPECT_EQ(target->QueryInterface(plat::InterfaceId::Other, &out), plat::kENoInterface);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(target->Release(), 1u);
  EXPECT_EQ(target->DragEnter(data, 0, {0, 0}, &effect), plat::kSOk);
  EXPECT_EQ(data->release(), 1u);  // the target holds the last reference
  EXPECT_EQ(target->Release(), 0u);  // deletes the target, which lets the data go
}

TEST(DropTarget, AnSdlDropEventReachesTheWindowsTarget) {
  ASSERT_TRUE(plat::registerWindowClass("DropTest", plainProc));
  HWND window = plat::createWindow(0, "DropTest", "drop", plat::kWsPopup, 0, 0, 100, 100, nullptr);
  ASSERT_NE(window, nullptr);
  // Headless there is no system window for the event to name, so the drop goes to the main window:
  // this one, unless the game's main window is up.
  HWND receiver = plat::mainWindow();
  auto* target = new CCountingTarget;
  target->AddRef();
  ASSERT_TRUE(plat::registerDragDrop(receiver, target));
  EXPECT_EQ(target->references, 2u);

  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_DROPFILE;
  const char path[] = "/tmp/dropped file.txt";
  e.drop.file = static_cast<char*>(SDL_malloc(sizeof path));
  std::memcpy(e.drop.file, path, sizeof path);
  plat::handleSdlEvent(e);
  EXPECT_EQ(target->drops, 1);
  EXPECT_EQ(target->lastText, path);
  EXPECT_TRUE(target->heldDuringDrop);
  EXPECT_EQ(target->data, nullptr);  // nothing kept after the drop

  EXPECT_TRUE(plat::revokeDragDrop(receiver));
  EXPECT_FALSE(plat::inputDrop(receiver, plat::DropData::Kind::Text, "late"));
  EXPECT_EQ(target->drops, 1);
  EXPECT_EQ(target->Release(), 0u);
  plat::destroyWindow(window);
}

}  // namespace
