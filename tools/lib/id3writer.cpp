/*
 * Builds an ID3v2 tag in memory from the inside out. The title text is made first because its
 * frame header states its length, and the frames are finished before the tag header, which states
 * theirs. The same header writer serves the optional footer, so the two differ only in their
 * three-letter mark.
 */
#include "tools/lib/id3writer.h"

namespace tools {

namespace id3writer {

// Sizes in the tag header (and in ID3v2.4 frame headers) are synchsafe: 7 bits a byte.
void putSynchsafe(std::vector<uint8_t>* out, uint32_t value) {
  for (int shift = 21; shift >= 0; shift -= 7) out->push_back(uint8_t((value >> shift) & 0x7F));
}

// Plain 8 bits a byte, as version 3 frame headers have it: 300 gives 00 00 01 2C, where
// putSynchsafe gives 00 00 02 2C.
void putBigEndian(std::vector<uint8_t>* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(uint8_t(value >> shift));
}

// Reads exactly three bytes of id. The size leaves out the ten bytes written here, for header and
// footer alike.
void putHeader(std::vector<uint8_t>* out, const char* id, const SId3Tag& tag, uint32_t size) {
  out->insert(out->end(), id, id + 3);
  out->push_back(uint8_t(tag.version));
  out->push_back(0);
  out->push_back(tag.footer ? 0x10 : 0x00);
  putSynchsafe(out, size);
}

}  // namespace id3writer

// The default title "Title" makes 3 + 10 = 13 bytes of text and so a frame of 23 bytes.
std::vector<uint8_t> makeId3v2Tag(const SId3Tag& tag) {
  std::vector<uint8_t> text = {0x01, 0xFF, 0xFE};  // UTF-16 with a little-endian byte-order mark
  for (char c : tag.title) {
    text.push_back(uint8_t(c));
    text.push_back(0);
  }
  std::vector<uint8_t> frames = {'T', 'I', 'T', '2'};
  if (tag.version >= 4)
    id3writer::putSynchsafe(&frames, uint32_t(text.size()));
  else
    id3writer::putBigEndian(&frames, uint32_t(text.size()));
  frames.push_back(0);
  frames.push_back(0);
  frames.insert(frames.end(), text.begin(), text.end());
  // Padding joins the frames before the size is taken, so the header counts it.
  frames.resize(frames.size() + size_t(tag.padding), 0);

  std::vector<uint8_t> out;
  id3writer::putHeader(&out, "ID3", tag, uint32_t(frames.size()));
  out.insert(out.end(), frames.begin(), frames.end());
  if (tag.footer) id3writer::putHeader(&out, "3DI", tag, uint32_t(frames.size()));
  return out;
}

}  // namespace tools
