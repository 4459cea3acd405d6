/*
 * Turns an input code into text for display: a short table of fixed names is searched first, and a
 * code without a row there is named by the input layer.
 */
#include "core/menus/keyname.h"

#include "engine/base/newmsg.h"
#include "wincore/keyboard.h"

namespace keyname {

struct SFixedKeyName {
  int code;
  const char* name;
};

// A row here wins over the input layer's name, whatever the keyboard layout.
const SFixedKeyName kFixedNames[] = {
    {kKeyUnbound, "(none)"},        {kKeyMouseAxisX, "Mouse X-Axis"}, {kKeyMouseAxisY, "Mouse Y-Axis"},
    {kKeyMouseLeft, "Mouse B1"},    {kKeyMouseRight, "Mouse B2"},     {kKeyMouseMiddle, "Mouse B3"},
    {kKeyLeftCtrl, "Left Control"}, {kKeyLeftShift, "Left Shift"},    {kKeyLeftAlt, "Left Alt"},
};

}  // namespace keyname

const char* getKeyName(int code) {
  for (const keyname::SFixedKeyName& k : keyname::kFixedNames)
    if (k.code == code) return translateMessage(k.name);
  return getScanCodeName(code);  // the input layer names keys in the player's own layout
}
