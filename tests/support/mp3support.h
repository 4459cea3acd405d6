// Shared MP3 test helpers: a reference decode with libmpg123 and PCM comparison (the background
// reader's stand-in is standinreader.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standinreader.h"
#include "tools/lib/mp3writer.h"
#include "tools/lib/samplelistwriter.h"

class CMp3Decoder;
struct SFileInfo;

namespace testutil {


struct SPcm {
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved
  int frames() const { return channels ? int(samples.size()) / channels : 0; }
};

// libmpg123's decode of the file, gapless trimming off; empty on failure.
SPcm referenceDecode(const std::string& path);

struct SPcmDifference {
  int maximum = 0;     // LSB
  double rms = 0.0;    // LSB
  size_t compared = 0; // samples
};
SPcmDifference comparePcm(const int16_t* a, const int16_t* b, size_t samples);

// sound\<name>.mp3 of the data tree as CMp3Decoder decodes it on its own; empty on failure.
std::vector<int16_t> decodeSoundMp3(const std::string& name);
// The sample table entry of an MP3 made with these options (whole file, no data offset).
tools::SSampleListEntry describeMp3(const std::string& name, const tools::SMp3Options& options,
                                    const tools::SMp3Written& written);

// Every sample the decoder gives from where it stands, read `piece` frames at a time (pieces that
// need not line up with the MPEG frames). With noWait, a read that finds no data yet waits a
// millisecond and tries again, for two seconds of such waits at most.
std::vector<int16_t> decodeAll(CMp3Decoder& d, int piece, bool noWait = false);

// The debug log while the scope lives, read back with text().
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::string text() const;

 private:
  std::string path_;
};

}  // namespace testutil
