// The one-line text editor inside the kit's prompts: a fixed buffer with a caret and a selection,
// editing keys, clipboard cut, copy and paste, masked display for hidden text and a blinking caret.
#pragma once

#include <cstdint>

class CInputString {
 public:
  char text[300] = {};
  int32_t limit = 1;  // the text holds at most limit - 1 characters
  int32_t length = 0;
  int32_t caret = 0;
  int32_t anchor = 0;
  int32_t hidden = 0;

  void init(const char* initial, int maximum, int hide);
  int collapseSelection();
  void insertChar(int c, int advance);
  void deleteRange(int from, int to);
  void deleteSelection();
  int backspace();
  void copySelection();
  void paste();
  void processKeys();
  int calcX(int index);
  void draw(int x, int y);
  int selectionStart() const { return caret < anchor ? caret : anchor; }
  int selectionEnd() const { return caret < anchor ? anchor : caret; }
};
