// The platform's own view of the keyboard, by virtual-key code (the letters and digits are their
// upper-case characters; 16 Shift, 17 Control, 18 Alt). False where no display delivers keys.
#pragma once

namespace plat {

bool isVirtualKeyDown(int virtualKey);

}  // namespace plat
