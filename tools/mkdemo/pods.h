// The demo's pod archives: the seven pods that start-up mounts, and the English translation
// table inside LANGUAGE.POD.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Adds a file to one of the default pods ("W32ART.POD" ...); call before writeDemoPods.
void addDemoPodFile(const std::string& pod, const std::string& name, const std::vector<uint8_t>& data);
// The bytes of a file added to a pod, or null when there is none of that name (compared without
// regard to case, as the game looks names up; a pod holds each name once).
const std::vector<uint8_t>* findDemoPodFile(const std::string& pod, const std::string& name);
// Writes the seven pods into the demo folder; false after printing why on failure.
bool writeDemoPods(const std::string& root);
