// ID3v2 tags for MPEG audio test files: a tag with one title frame in UTF-16, as tagging
// programs write titles outside Latin-1. Its byte-order mark (FF FE) looks like a frame sync.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct SId3Tag {
  int version = 3;              // 3 or 4 (ID3v2.3, ID3v2.4)
  std::string title = "Title";  // ASCII, written as UTF-16 little-endian after the mark
  bool footer = false;          // ID3v2.4: a footer repeats the header after the frames
  int padding = 0;              // zero bytes after the frames, counted in the tag's size
};

std::vector<uint8_t> makeId3v2Tag(const SId3Tag& tag);

}  // namespace tools
