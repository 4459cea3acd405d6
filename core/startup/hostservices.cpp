/*
 * Wraps the platform layer's process, library, name and clock calls, adding logic of its own only
 * for the names.
 */
#include "core/startup/hostservices.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/dynlib.h"
#include "platform/os/os.h"
#include "platform/os/process.h"

int runProgram(const char* commandLine, bool /*showWindow*/) { return plat::runCommandLine(commandLine); }

void* loadLibrary(const char* fileName) { return plat::openLibrary(fileName); }

void* getProcAddress(void* library, const char* name) { return plat::librarySymbol(library, name); }

bool freeLibrary(void* library) { return plat::closeLibrary(library); }

void fillComputerAndUserName(char buffer[512], const char* userName, const char* computerName) {
  memset(buffer, 0, 512);
  if (!userName || !*userName) userName = getenv("USERNAME");
  if (!computerName || !*computerName) computerName = getenv("COMPUTERNAME");
  // Each half keeps room for a terminator: a name of 300 characters is cut to 255, and one missing
  // from both sources becomes an empty string.
  snprintf(buffer, 256, "%s", userName ? userName : "");
  snprintf(buffer + 256, 256, "%s", computerName ? computerName : "");
}

void getComputerAndUserName(char buffer[512]) {
  // The temporary strings live until the call returns, so the pointers stay valid.
  fillComputerAndUserName(buffer, plat::userName().c_str(), plat::hostName().c_str());
}

bool setSystemTime(int64_t seconds) { return plat::setSystemClock(seconds); }
