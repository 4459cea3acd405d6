// The tool-window kit: message boxes, prompts, pick lists and progress windows drawn by the game.
#pragma once

#include <cstdint>

class CEditorTools {
 public:
  static constexpr int kNumColours = 32;
  uint32_t colours[kNumColours] = {};
  int busyCount = 0;

  void warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void messageBox(const char* caption, const char* text, uint32_t colour);
  void beginBusy();
  void endBusy();
  static void formatByteSize(double bytes, char* out);
};
extern CEditorTools gEditorTools;
