// The threads of the test process besides the calling one, as the kernel lists them.
#pragma once

#include <chrono>
#include <string>

namespace testutil {

// The other threads of the process, each as "id:name", separated by spaces ("" when none).
std::string otherThreads();
// The same once it reads expected, waiting up to patience for that: a joined thread can still be
// listed for a moment while the kernel finishes it. What is listed then is the answer.
std::string otherThreadsOnceThey(const std::string& expected, std::chrono::milliseconds patience);

}  // namespace testutil
