// The debug log going to files, as a player's run has it: standard output sent to a file, and the
// log file, both in a fresh folder removed when the object goes.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/fatal.h"

namespace bench {

class LogToFiles {
 public:
  LogToFiles() {
    char folder[] = "/tmp/quelmar_benchlogXXXXXX";
    folder_ = mkdtemp(folder) ? folder : "/tmp";
    fflush(stdout);
    savedOut_ = dup(STDOUT_FILENO);
    const int out = open((folder_ + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    close(out);
    setLogFile((folder_ + "/debug.txt").c_str());
  }
  ~LogToFiles() {
    setLogFile(nullptr);
    fflush(stdout);
    dup2(savedOut_, STDOUT_FILENO);
    close(savedOut_);
    std::system(("rm -rf " + folder_).c_str());
  }
  LogToFiles(const LogToFiles&) = delete;
  LogToFiles& operator=(const LogToFiles&) = delete;

 private:
  std::string folder_;
  int savedOut_ = -1;
};

}  // namespace bench
