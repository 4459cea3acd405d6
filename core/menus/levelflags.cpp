#include "core/menus/levelflags.h"

#include <cctype>
#include <strings.h>

uint8_t gLevelFlags = 3;

namespace levelflags {

constexpr uint8_t kAlways = 3;
constexpr uint8_t kFlagsAr = 7;
constexpr uint8_t kFlagsDeC1b = 15;
constexpr uint8_t kFlagsDe = 31;

bool upperIs(const char* text, const char* expected) {
  for (; *expected; text++, expected++)
    if (!*text || toupper(uint8_t(*text)) != *expected) return false;
  return true;
}

}  // namespace levelflags

void setLevelFlagsFromName(const char* rootName) {
  using namespace levelflags;
  gLevelFlags |= kAlways;
  if (!rootName || strncasecmp(rootName, "ar_mb_rooftop", 13) == 0) return;
  if (upperIs(rootName, "AR")) {
    gLevelFlags |= kFlagsAr;
  } else if (upperIs(rootName, "DE")) {
    // The fourth to sixth letters; a name shorter than that is not a c1b level.
    bool c1b = rootName[2] && upperIs(rootName + 3, "C1B");
    gLevelFlags |= c1b ? kFlagsDeC1b : kFlagsDe;
  }
}
