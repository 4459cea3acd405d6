// Tags that other programs put into MPEG audio files: an ID3v2 tag ahead of (or between) the
// frames, and the encoder's information frame (Xing/Info) that leads the audio.
// Thread-safety: safe from any thread (the sound thread decodes here); nothing is shared.
#pragma once

#include <cstdint>
#include <cstring>

namespace mp3 {

constexpr int32_t kId3HeaderBytes = 10;
constexpr uint8_t kId3FooterFlag = 0x10;  // a 10-byte footer follows the tag's stated size

// The bytes the ID3v2 tag whose header is `header` takes in all, or 0 when these bytes do not
// start one. Its size is stored synchsafe: four 7-bit groups, so that no byte looks like a sync.
inline int64_t id3v2TagBytes(const uint8_t header[kId3HeaderBytes]) {
  if (memcmp(header, "ID3", 3) != 0 || header[3] == 0xFF || header[4] == 0xFF) return 0;
  if ((header[6] | header[7] | header[8] | header[9]) & 0x80) return 0;
  int64_t size = int64_t(header[6]) << 21 | header[7] << 14 | header[8] << 7 | header[9];
  return kId3HeaderBytes + size + ((header[5] & kId3FooterFlag) ? kId3HeaderBytes : 0);
}

// The name an encoder's information frame carries where its side information ends.
inline bool isInfoFrameTag(const uint8_t name[4]) {
  return memcmp(name, "Xing", 4) == 0 || memcmp(name, "Info", 4) == 0;
}

}  // namespace mp3
