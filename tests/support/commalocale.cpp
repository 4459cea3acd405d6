#include "commalocale.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <memory>

#include "testutil.h"

namespace testutil {

namespace {

// The folder of the locales compiled here, or empty. LOCPATH names it only while a locale is
// taken: programs the tests start inherit the environment, and glibc leaks its path list in every
// process that loads a locale with LOCPATH set, which the sanitizer build reports as a failure.
std::string gLocalePath;

// Tried through setlocale: newlocale leaks its path list when LOCPATH is set. An installed locale
// is tried without LOCPATH: the C library remembers a name it did not find under a path, so a
// name is looked up under the compiled locales' folder only once it is there.
bool takes(const char* name, bool (*fits)(), bool compiled) {
  std::unique_ptr<CLocalePath> path;
  if (compiled) path = std::make_unique<CLocalePath>();
  const std::string previous = setlocale(LC_ALL, nullptr);
  const bool ok = setlocale(LC_ALL, name) && fits();
  setlocale(LC_ALL, previous.c_str());
  return ok;
}

// A UTF-8 locale ("de_DE.UTF-8") that setlocale takes and that fits: the installed one, or one
// compiled from the system's locale sources. Empty when neither works; why then says so.
std::string installedOrCompiled(const std::string& name, bool (*fits)(), std::string* why) {
  if (takes(name.c_str(), fits, false)) return name;
  static TempFolder folder;
  const std::string source = name.substr(0, name.find('.'));
  const std::string command = "localedef -i " + source + " -f UTF-8 '" + (folder / name) + "' >/dev/null 2>&1";
  if (system(command.c_str()) != 0) {
    *why = "no " + name + " is installed and localedef could not compile it";
    return "";
  }
  gLocalePath = folder.path();
  if (takes(name.c_str(), fits, true)) return name;
  *why = "the compiled " + name + " does not load";
  return "";
}

bool writesCommas() { return std::string(localeconv()->decimal_point) == ","; }

// The dotted and dotless i: the capital I is no longer the letter i.
bool foldsIApart() { return tolower('I') != 'i'; }

}  // namespace

std::string commaLocale(std::string* reason) {
  static std::string found, why;
  static bool tried = false;
  if (!tried) {
    tried = true;
    found = installedOrCompiled("de_DE.UTF-8", writesCommas, &why);
  }
  if (reason) *reason = why;
  return found;
}

std::string turkishLocale(std::string* reason) {
  static std::string found, why;
  static bool tried = false;
  if (!tried) {
    tried = true;
    found = installedOrCompiled("tr_TR.UTF-8", foldsIApart, &why);
  }
  if (reason) *reason = why;
  return found;
}

std::string frenchLocale(std::string* reason) {
  static std::string found, why;
  static bool tried = false;
  if (!tried) {
    tried = true;
    found = installedOrCompiled("fr_FR.UTF-8", writesCommas, &why);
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
