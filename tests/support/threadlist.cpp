/*
 * Reads the kernel's task folder for this process and leaves out the calling thread. The waiting
 * form lists again every 10 milliseconds until the text matches or time runs out.
 */
#include "threadlist.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace testutil {

std::string otherThreads() {
  const std::string self = std::to_string(syscall(SYS_gettid));
  std::string list;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return "(no /proc/self/task)";
  while (const dirent* entry = readdir(tasks)) {
    const std::string id = entry->d_name;
    if (id == "." || id == ".." || id == self) continue;
    std::string name;
    // A thread can end between the listing and this read; its name is then empty, as in "123:".
    std::getline(std::ifstream("/proc/self/task/" + id + "/comm"), name);
    list += (list.empty() ? "" : " ") + id + ":" + name;
  }
  closedir(tasks);
  return list;
}

std::string otherThreadsOnceThey(const std::string& expected, std::chrono::milliseconds patience) {
  const auto until = std::chrono::steady_clock::now() + patience;
  // Listed once before the clock is looked at, so zero patience still gives an answer.
  std::string list = otherThreads();
  while (list != expected && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    list = otherThreads();
  }
  return list;
}

}  // namespace testutil
