#include "commalocale.h"

#include <clocale>
#include <cstdlib>

#include "testutil.h"

namespace testutil {

namespace {

// Tried through setlocale: newlocale leaks its path list when LOCPATH is set.
bool takesCommas(const char* name) {
  const std::string previous = setlocale(LC_ALL, nullptr);
  const bool comma = setlocale(LC_ALL, name) && std::string(localeconv()->decimal_point) == ",";
  setlocale(LC_ALL, previous.c_str());
  return comma;
}

}  // namespace

std::string commaLocale(std::string* reason) {
  static const std::string kName = "de_DE.UTF-8";
  static std::string found, why;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (takesCommas(kName.c_str())) {
      found = kName;
    } else {
      static TempFolder folder;
      const std::string command = "localedef -i de_DE -f UTF-8 '" + (folder / kName) + "' >/dev/null 2>&1";
      if (system(command.c_str()) != 0) {
        why = "no comma locale is installed and localedef could not compile " + kName;
      } else {
        setenv("LOCPATH", folder.path().c_str(), 1);
        if (takesCommas(kName.c_str()))
          found = kName;
        else
          why = "the compiled " + kName + " does not load";
      }
    }
  }
  if (reason) *reason = why;
  return found;
}

CCommaLocale::CCommaLocale(const std::string& name) : previous_(setlocale(LC_ALL, nullptr)) {
  setlocale(LC_ALL, name.c_str());
}

CCommaLocale::~CCommaLocale() { setlocale(LC_ALL, previous_.c_str()); }

}  // namespace testutil
