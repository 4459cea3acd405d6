/*
 * Splits a command line into words, starts the program they name with posix_spawnp and waits for
 * it. Quotes have no special effect, so an argument cannot contain white space.
 */
#include "platform/os/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace plat {

namespace process {

// Words as "%s" reads them: runs of characters that are not white space.
std::vector<std::string> splitWords(const char* line) {
  std::vector<std::string> words;
  const char* p = line;
  while (*p) {
    while (*p && strchr(" \t\n\v\f\r", *p)) p++;
    const char* start = p;
    while (*p && !strchr(" \t\n\v\f\r", *p)) p++;
    if (p > start) words.emplace_back(start, p);
  }
  return words;
}

}  // namespace process

int runCommandLine(const char* commandLine) {
  if (!commandLine) return -1;
  std::vector<std::string> words = process::splitWords(commandLine);
  if (words.empty()) return -1;
  std::vector<char*> argv;
  // The pointers lead into the strings of words, which must stay unchanged until the spawn call
  // returns.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal handled during the wait is no failure; the wait is taken up again.
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace plat
