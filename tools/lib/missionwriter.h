// Mission files (world\<name>.mis): the text the mission reader takes. Each actor's property block
// is the text its own save wrote; the writer lays out the rest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct SMissionClass {
  std::string name;
  int32_t version;
};

struct SMissionActor {
  std::string className;
  std::string name;
  std::string block;  // "{ class "name"" ... "} class "name"", each line ending in a line feed
};

struct SMissionFile {
  int32_t version = 10;
  int32_t actorFormat = 4;
  std::string rootName;
  std::string setName;
  std::vector<SMissionClass> classes;
  std::vector<SMissionActor> actors;
  // The hero's name, or empty for "(none)"; written from version 10 on.
  std::string hero;
};

std::string buildMissionText(const SMissionFile& mission);

}  // namespace tools
