/*
 * Produces PCM from two independent decoders, libmpg123 and CMp3Decoder, and measures how far two
 * runs of samples differ. Samples are interleaved 16-bit values throughout, while the decoder
 * counts in frames, so each copy multiplies by the channel count. LogCapture sends the debug log
 * to a temporary file for its lifetime.
 */
#include "mp3support.h"

#include <mpg123.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/sound/mp3decoder.h"
#include "testutil.h"

namespace testutil {

std::vector<int16_t> decodeAll(CMp3Decoder& d, int piece, bool noWait) {
  std::vector<int16_t> pcm;
  std::vector<int16_t> buffer(size_t(piece) * 2);
  // The idle count is never reset by arriving data, so it limits the waits of the whole decode.
  for (int idle = 0; idle < 2000;) {
    const int32_t n = d.readPcm(buffer.data(), piece, noWait);
    // Zero ends a waiting read, but with noWait it only means nothing is ready yet; there the end
    // has to come as a negative count.
    if (n < 0 || (n == 0 && !noWait)) break;
    if (n == 0) {
      idle++;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    pcm.insert(pcm.end(), buffer.begin(), buffer.begin() + n * int(d.channels));
  }
  return pcm;
}

SPcm referenceDecode(const std::string& path) {
  SPcm pcm;
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  if (!mh) return pcm;
  mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Clearing the formats and then allowing only signed 16-bit output is what makes the cast of the
  // byte buffer below valid.
  mpg123_format_none(mh);
  for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(mh, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open(mh, path.c_str()) == MPG123_OK) {
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(mh, &rate, &channels, &encoding) == MPG123_OK) {
      pcm.rate = int(rate);
      pcm.channels = channels;
      unsigned char buffer[16384];
      for (;;) {
        size_t done = 0;
        int err = mpg123_read(mh, buffer, sizeof buffer, &done);
        const int16_t* s = reinterpret_cast<const int16_t*>(buffer);
        // Samples are kept before the result is looked at, because the read that reports the end
        // can still deliver data. The count is in bytes, hence the halving.
        pcm.samples.insert(pcm.samples.end(), s, s + done / 2);
        if (err != MPG123_OK) break;
      }
    }
    mpg123_close(mh);
  }
  mpg123_delete(mh);
  return pcm;
}

// Both arrays must hold the given number of samples. Differences of 3 and 4 give maximum 4 and rms
// about 3.54; zero samples give 0 for both, so check the compared count too.
SPcmDifference comparePcm(const int16_t* a, const int16_t* b, size_t samples) {
  SPcmDifference d;
  double sum = 0;
  for (size_t i = 0; i < samples; i++) {
    int diff = std::abs(int(a[i]) - int(b[i]));
    if (diff > d.maximum) d.maximum = diff;
    sum += double(diff) * diff;
  }
  d.compared = samples;
  d.rms = samples ? std::sqrt(sum / double(samples)) : 0.0;
  return d;
}

std::vector<int16_t> decodeSoundMp3(const std::string& name) {
  std::vector<int16_t> out;
  SFileInfo info;
  if (!findFileInfoIn("sound", (name + ".mp3").c_str(), &info)) return out;
  CMp3Decoder d;
  if (!d.openFileInfo(&info, true)) return out;
  std::vector<int16_t> frame(size_t(kMp3FrameSamples) * 2);
  // An error part way ends the loop like the end of the file, and the samples decoded so far are
  // returned.
  for (int32_t n; (n = d.readPcm(frame.data(), kMp3FrameSamples, false)) > 0;)
    out.insert(out.end(), frame.begin(), frame.begin() + n * int32_t(d.channels));
  return out;
}

tools::SSampleListEntry describeMp3(const std::string& name, const tools::SMp3Options& options,
                                    const tools::SMp3Written& written) {
  tools::SSampleListEntry e;
  e.name = name;
  e.type = 2;
  e.channels = options.mode == tools::Mp3Mode::mono ? 1 : 2;
  e.rate = options.rate;
  e.length = written.pcmFrames;
  e.dataOffset = 0;
  return e;
}

LogCapture::LogCapture() {
  char name[] = "/tmp/mp3logXXXXXX";
  int fd = mkstemp(name);
  // Only the reserved name is needed, since the log is opened by path.
  if (fd >= 0) close(fd);
  path_ = name;
  setLogFile(path_.c_str());
}

LogCapture::~LogCapture() {
  setLogFile(nullptr);
  unlink(path_.c_str());
}

std::string LogCapture::text() const { return readText(path_); }

}  // namespace testutil
