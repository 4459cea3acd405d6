// The system clipboard's plain text. With a display it is the desktop's clipboard (SDL2);
// headless, or before the video system is up, a copy kept inside the process stands in for it,
// so that what is put there can be read back.
#pragma once

#include <string>

namespace plat {

// False when the text could not be placed.
bool setClipboardText(const char* text);
// The clipboard's text; false (out unchanged) when it holds none.
bool getClipboardText(std::string* out);

}  // namespace plat
