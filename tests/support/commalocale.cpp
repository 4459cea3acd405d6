#include "commalocale.h"

#include <clocale>
#include <cstdlib>

#include "testutil.h"

namespace testutil {

namespace {

// The folder of a compiled comma locale, or empty. LOCPATH names it only while the locale is
// taken: programs the tests start inherit the environment, and glibc leaks its path list in every
// process that loads a locale with LOCPATH set, which the sanitizer build reports as a failure.
std::string gLocalePath;

// Tried through setlocale: newlocale leaks its path list when LOCPATH is set.
bool takesCommas(const char* name) {
  CLocalePath path;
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
        gLocalePath = folder.path();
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

CLocalePath::CLocalePath() : had_(getenv("LOCPATH") != nullptr) {
  if (had_) previous_ = getenv("LOCPATH");
  if (!gLocalePath.empty()) setenv("LOCPATH", gLocalePath.c_str(), 1);
}

CLocalePath::~CLocalePath() {
  if (gLocalePath.empty()) return;
  if (had_)
    setenv("LOCPATH", previous_.c_str(), 1);
  else
    unsetenv("LOCPATH");
}

CCommaLocale::CCommaLocale(const std::string& name) : previous_(setlocale(LC_ALL, nullptr)) {
  CLocalePath path;
  setlocale(LC_ALL, name.c_str());
}

CCommaLocale::~CCommaLocale() { setlocale(LC_ALL, previous_.c_str()); }

}  // namespace testutil
