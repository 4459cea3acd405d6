#include "engine/base/newmsg.h"

#include "engine/base/stub.h"

bool loadMessageFile(const char* path) {
  debugPrintf("loadMessageFile %s\n", path);
  return false;
}

const char* translateMessage(const char* text) { return text; }

const char* languageCodeName(int code) {
  static const char* const names[] = {"EN", "FR", "IT", "ES", "DE", "JA"};
  return code >= 1 && code <= 6 ? names[code - 1] : "??";
}
