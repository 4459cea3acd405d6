/*
 * Enters the temporary folder on construction and leaves it before the folder_ member, destroyed
 * after the destructor's body, deletes it.
 */
#include "workfolder.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace testutil {

WorkFolder::WorkFolder() {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer) || chdir(folder_.path().c_str()) != 0) abort();
  previous_ = buffer;
}

WorkFolder::~WorkFolder() {
  if (chdir(previous_.c_str()) != 0) abort();
}

}  // namespace testutil
