// Display names of input codes for the control screens, the settings and the message texts: the
// fixed names of the mouse buttons and axes, "(none)" and a few keys, the input layer's names for
// the rest; every name translated.
#pragma once

const char* getKeyName(int code);
