// Dockable tool windows: a small captioned pop-up beside its owner, or a child docked to one of
// the owner's four inner edges with a gripper and a resize edge. Dragging by the caption or the
// gripper floats or docks it; the owner's client area less its docked windows is what remains
// for the owner's own content. Layouts of named windows are captured, applied and kept in ini
// files.
#pragma once

#include <cstdint>

#include "wincore/window.h"

class CIniFile;

// Dock sides.
enum : int32_t { kDockLeft = 1, kDockRight = 4, kDockTop = 8, kDockBottom = 16 };

// Hit-test results of a dockable window (the platform's values).
enum : int { kHitClient = 1, kHitCaption = 2, kHitLeft = 10, kHitRight = 11, kHitTop = 12, kHitBottom = 15 };

class CDockableWindow : public CWindow {
 public:
  static constexpr int32_t kFlagResizeEdge = 1;
  static constexpr int32_t kFlagPaintClient = 2;
  static constexpr int kGripper = 9;       // the gripper strip, pixels
  static constexpr int kResizeEdge = 5;    // the resize strip at the inner edge, pixels
  static constexpr int kMaxDockable = 1024;

  char name[64] = {};
  int32_t flags = kFlagResizeEdge;
  int32_t dockPriority = 0x7FFFFFFF;
  HWND owner = nullptr;
  HWND content = nullptr;
  uint8_t docked = 0;
  int32_t dockSide = kDockBottom;
  int32_t allowedSides = 15;
  int32_t floatWidth = 200;
  int32_t floatHeight = 100;
  int32_t floatX = 10;
  int32_t floatY = 10;
  int32_t dockedWidth = 200;
  int32_t dockedHeight = 150;
  int32_t updateDepth = 0;

  CDockableWindow() = default;
  ~CDockableWindow() override;
  void attach(HWND window) override;
  bool create(const SWindowCreate& record) override;
  intptr_t windowProc(uint32_t message, uintptr_t firstParam, intptr_t secondParam) override;
  intptr_t onCommand(int notifyCode, int commandId, HWND control) override;
  intptr_t onWindowPosChanged(plat::WindowPos* position) override;
  intptr_t onGetMinMaxInfo(int32_t* minWidth, int32_t* minHeight) override;
  void onSize() override;

  virtual void setDocked(int flag);
  virtual void dockToSide(int side);
  virtual void setAllowedSides(int mask);
  virtual void setVisible(int flag);
  // The docked frame (resize strip, etched edge, gripper). This platform has no device context
  // to draw into; the result says whether the frame is this window's to paint (1) or not (0).
  virtual intptr_t paintFrame(void* deviceContext);

  bool isDocked() const { return docked != 0; }
  int getDockSide() const { return docked ? dockSide : 0; }
  int getDockedWidth() const { return dockedWidth; }
  int getDockedHeight() const { return dockedHeight; }
  void setName(const char* text);
  // The thickness a docked window takes from its owner along its side.
  int dockedThickness() const;

  // What a point of the window (window coordinates) is: the resize strip at the inner edge, the
  // gripper as a caption, or the client area.
  int hitTest(int x, int y);

  // The drag, in screen coordinates. A left press on the caption or gripper starts it; the frame
  // follows the cursor, Control forces floating, Escape cancels, the release docks or floats.
  bool beginDrag(int cursorX, int cursorY);
  void dragTo(int cursorX, int cursorY);
  void endDrag(int cursorX, int cursorY);
  void cancelDrag();
};

// The drag in progress (one for the program).
struct SDockDrag {
  CDockableWindow* window = nullptr;
  int32_t grabX = 0, grabY = 0;
  int32_t frame[4] = {};  // left, top, right, bottom, screen coordinates
  int32_t side = 0;       // candidate side, 0 floating
  int32_t floatX = 0, floatY = 0;
  int32_t frameState = -1;  // -1 nothing drawn, 0 floating frame, 1 docking frame
  plat::Hook* keyboardHook = nullptr;
  int32_t lastX = 0, lastY = 0;
};
extern SDockDrag gDockDrag;

// A dock layout: the values of one named window, each -1 when unset.
struct SDockLayout {
  char name[64];
  int32_t dockPriority;
  int32_t visible;
  int32_t docked;
  int32_t dockSide;
  int32_t floatSizeX;
  int32_t floatSizeY;
  int32_t floatPosX;
  int32_t floatPosY;
  int32_t dockedSizeX;
  int32_t dockedSizeY;
  SDockLayout();
};
static_assert(sizeof(SDockLayout) == 104);

struct SDockLayoutList {
  int32_t count = 0;
  SDockLayout* records = nullptr;
};

// 0 when the name is present already, else 1 with a new unset record.
int addDockLayout(SDockLayoutList* list, const char* name);
int findDockLayout(const SDockLayoutList* list, const char* name);
void captureDockLayout(CDockableWindow* window, SDockLayout* layout);
void captureDockLayouts(SDockLayoutList* list);
void applyDockLayout(CDockableWindow* window, const SDockLayout& layout);
void applyDockLayouts(const SDockLayoutList* list);
// Sections are prefix + name; the ten keys are read (missing: -1) or written.
void readDockLayout(SDockLayout* layout, CIniFile* ini);
void writeDockLayout(const SDockLayout& layout, CIniFile* ini);
void readDockLayouts(SDockLayoutList* list, CIniFile* ini, const char* prefix);
void writeDockLayouts(const SDockLayoutList* list, CIniFile* ini, const char* prefix);
void clearDockLayouts(SDockLayoutList* list);
