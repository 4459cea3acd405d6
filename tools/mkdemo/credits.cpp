/*
 * Builds the credits as CR LF lines in memory and files their bytes in the common pod.
 */
#include "tools/mkdemo/credits.h"

#include <cstdint>
#include <vector>

#include "tools/mkdemo/pods.h"

std::string buildDemoCredits() {
  return "/bQUELMAR DEMO\r\n"
         "\r\n"
         "/bDESIGN AND PROGRAMMING\r\n"
         "The Quelmar team\r\n"
         "\r\n"
         "/bART\r\n"
         "Plain boxes, made by mkdemo\r\n"
         "\r\n"
         "/bSOUND\r\n"
         "Tones made by mkdemo\r\n"
         "\r\n"
         "/bTHANKS\r\n"
         "Everyone who played\r\n";
}

bool addDemoCredits() {
  const std::string text = buildDemoCredits();
  // The range ends at the string's last character, so no terminating zero goes into the file.
  addDemoPodFile("COMMON.POD", "data\\credits.txt", std::vector<uint8_t>(text.begin(), text.end()));
  return true;
}
