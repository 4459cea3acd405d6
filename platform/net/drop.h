// Drag and drop into the program's windows, in the model of a COM drop target: a window
// registers a target, and a dragged item reaches it as enter, over, leave and drop calls with a
// data object. The items come from SDL's drop events (a dropped file's path or a dropped text);
// SDL reports no position or hover, so an item arrives as enter followed by drop.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/window.h"

namespace plat {

using HResult = int32_t;
constexpr HResult kSOk = 0;
constexpr HResult kENoInterface = int32_t(0x80004002u);
constexpr HResult kEUnexpected = int32_t(0x8000FFFFu);
constexpr HResult kEInvalidArg = int32_t(0x80070057u);

// Interface identifiers that a drop target answers to.
enum class InterfaceId { Unknown, DropTarget, Other };

// Effects of a drop.
constexpr uint32_t kDropEffectNone = 0;
constexpr uint32_t kDropEffectCopy = 1;

struct DropPoint {
  int32_t x, y;
};

// The dragged item. Reference counted: it deletes itself when the last reference goes.
class DropData {
 public:
  enum class Kind { File, Text };
  DropData(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  uint32_t addRef() { return ++references_; }
  uint32_t release();
  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }

 private:
  ~DropData() = default;
  Kind kind_;
  std::string text_;
  uint32_t references_ = 1;
};

class IDropTarget {
 public:
  virtual HResult QueryInterface(InterfaceId id, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  virtual HResult DragEnter(DropData* data, uint32_t keyState, DropPoint point, uint32_t* effect) = 0;
  virtual HResult DragOver(uint32_t keyState, DropPoint point, uint32_t* effect) = 0;
  virtual HResult DragLeave() = 0;
  virtual HResult Drop(DropData* data, uint32_t keyState, DropPoint point, uint32_t* effect) = 0;

 protected:
  virtual ~IDropTarget() = default;
};

// The window keeps a reference to the target until revoked or destroyed.
bool registerDragDrop(HWND window, IDropTarget* target);
bool revokeDragDrop(HWND window);
// One dropped item for the window (null: the main window); false when no target takes it.
bool inputDrop(HWND window, DropData::Kind kind, const char* text);

}  // namespace plat
