// Files that belong to the user rather than to the program's data tree: the user's settings
// folder, and replacing a whole file so that a failed write never leaves half of one behind.
#pragma once

#include <string>

namespace plat {

// The program's folder among the user's settings: "quelmar" in $XDG_CONFIG_HOME, or in
// ~/.config when that is unset or not an absolute path. With `create`, the missing folders are
// made (readable by the user alone). Empty when there is no home folder or it cannot be made.
std::string userSettingsFolder(bool create);

// Writes the data to a temporary file beside `path`, flushes it to the disk and renames it over
// `path`, then flushes the folder: afterwards the file holds either the old or the new data in
// whole. False, with the old file untouched, when any step fails.
bool replaceFileContents(const std::string& path, const std::string& data);

}  // namespace plat
