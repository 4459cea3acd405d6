// Players' locales: one that writes numbers with a decimal comma, as a German player's desktop runs
// the game, and one whose letter case differs from ASCII's, as a Turkish player's does.
#pragma once

#include <string>

namespace testutil {

// The name of a comma locale that setlocale takes: one installed on the machine, or one compiled
// once per process with localedef into a temporary folder (LOCPATH then names it). Empty when
// neither works; why is in reason.
std::string commaLocale(std::string* reason);
// The same for a Turkish locale, whose capital I is not the letter i (tolower('I') stays 'I').
std::string turkishLocale(std::string* reason);
// The same for a French locale, a comma locale whose every category is the player's.
std::string frenchLocale(std::string* reason);

// While one lives, LOCPATH names the folder of the compiled locales (when one was compiled), so
// that setlocale can load them; outside, the programs tests start do not inherit it.
class CLocalePath {
 public:
  CLocalePath();
  ~CLocalePath();
  CLocalePath(const CLocalePath&) = delete;
  CLocalePath& operator=(const CLocalePath&) = delete;

 private:
  bool had_;
  std::string previous_;
};

// While one lives, the process runs under the comma locale (as after the dialog toolkit took the
// environment's); the previous locale comes back when it ends.
class CCommaLocale {
 public:
  explicit CCommaLocale(const std::string& name);
  ~CCommaLocale();
  CCommaLocale(const CCommaLocale&) = delete;
  CCommaLocale& operator=(const CCommaLocale&) = delete;

 private:
  std::string previous_;
};

}  // namespace testutil
