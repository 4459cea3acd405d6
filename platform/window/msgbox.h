// Modal message boxes: an SDL box where a display exists, a Qt box where SDL cannot show one;
// headless, or when neither can, the text goes to the debugger output and stderr and the box
// answers at once without waiting.
#pragma once

namespace plat {

enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

// `headlessAnswer` is the button that a headless run takes.
MsgResult messageBox(const char* caption, const char* text, MsgButtons buttons,
                     MsgResult headlessAnswer = MsgResult::Ok);

// True where no display can be used (or QUELMAR_HEADLESS=1 is set).
bool headless();
void setHeadless(bool on);

}  // namespace plat
