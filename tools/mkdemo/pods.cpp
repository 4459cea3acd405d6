#include "tools/mkdemo/pods.h"

#include <cstdio>
#include <map>
#include <strings.h>

#include "tools/lib/msglist.h"
#include "tools/lib/podwriter.h"

namespace {

// The pods start-up mounts, in its order.
const char* const kDefaultPods[] = {"W32ENSND.POD", "W32ART.POD",   "W32MODEL.POD", "W32SET.POD",
                                    "W32SOUND.POD", "LANGUAGE.POD", "COMMON.POD"};

std::map<std::string, std::vector<tools::SPodFileEntry>>& podFiles() {
  static std::map<std::string, std::vector<tools::SPodFileEntry>> files;
  return files;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// English is the program's own language: its table maps a few texts to themselves, enough to
// show that the table loads from the language pod.
bool addEnglishMessages() {
  std::vector<tools::SMessagePair> pairs;
  for (const char* text : {"File not found", "File is corrupt", "Out of memory", "Too many PODs already mounted",
                           "I/O Error accessing file, or file is corrupt", "Unable to open file '%s'"})
    pairs.push_back({text, text});
  std::string list, error;
  if (!tools::buildMessageList(pairs, &list, false, "Arial", &error)) {
    fprintf(stderr, "mkdemo: msglist.txt: %s\n", error.c_str());
    return false;
  }
  addDemoPodFile("LANGUAGE.POD", "EN\\msglist.txt", bytesOf(list));
  return true;
}

}  // namespace

void addDemoPodFile(const std::string& pod, const std::string& name, const std::vector<uint8_t>& data) {
  podFiles()[pod].push_back({name, data, 0});
}

const std::vector<uint8_t>* findDemoPodFile(const std::string& pod, const std::string& name) {
  for (const tools::SPodFileEntry& f : podFiles()[pod])
    if (strcasecmp(f.name.c_str(), name.c_str()) == 0) return &f.data;
  return nullptr;
}

bool writeDemoPods(const std::string& root) {
  if (!addEnglishMessages()) return false;
  for (const char* pod : kDefaultPods) {
    std::vector<tools::SPodFileEntry>& files = podFiles()[pod];
    // Every pod names itself, so that a lookup shows which pod answered.
    files.push_back({std::string("pods\\") + pod + ".txt", bytesOf(std::string("demo pod ") + pod + "\n"), 0});
    tools::SPodOptions options;
    options.comment = std::string("Quelmar demo data: ") + pod;
    std::string error;
    if (!tools::writePod(root + "/" + pod, tools::PodLayout::Pod2, files, options, &error)) {
      fprintf(stderr, "mkdemo: %s: %s\n", pod, error.c_str());
      return false;
    }
  }
  return true;
}
