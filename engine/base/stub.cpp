#include "engine/base/stub.h"

#include <mutex>
#include <set>
#include <string>

void traceStub(const char* name) {
  static std::mutex lock;
  static std::set<std::string> logged;
  // The line is written under the lock, so names come out in the order they were first called.
  std::lock_guard<std::mutex> hold(lock);
  if (logged.insert(name ? name : "").second) debugPrintf("%s\n", name ? name : "");
}
