// Writes MPEG audio Layer III files of generated sound, for the demo data and the tests. Unless
// asked for, the files carry no leading information frame: every frame is audio.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

enum class Mp3Mode { stereo, jointStereo, mono };

struct SMp3Options {
  // 16000, 22050, 24000, 32000, 44100 or 48000; 8000, 11025 and 12000 give MPEG-2.5 files,
  // which the game does not play (tests of its refusal).
  int rate = 44100;
  Mp3Mode mode = Mp3Mode::jointStereo;
  int bitrate = 128;    // kbit/s for constant bitrate
  bool vbr = false;     // variable bitrate at vbrQuality (0 best .. 9)
  int vbrQuality = 4;
  bool infoFrame = false;  // lead with the encoder's information frame (Xing/Info)
};

struct SMp3Written {
  int mpegFrames = 0;   // audio frames in the file, without the information frame
  int pcmFrames = 0;    // sample frames a decoder yields: mpegFrames x 1152 (576 below 32 kHz)
  std::vector<uint8_t> bytes;
};

// Encodes interleaved 16-bit PCM (one sample per channel of the mode per frame); false on failure.
bool encodeMp3(const int16_t* pcm, int frames, const SMp3Options& options, SMp3Written* out);
bool writeMp3(const std::string& path, const int16_t* pcm, int frames, const SMp3Options& options,
              SMp3Written* out);

// Test sounds, interleaved by channel.
// Sine tones: frequency left (and right, for two channels) at the amplitude (0..1).
std::vector<int16_t> makeTone(int rate, int channels, int frames, double freqLeft, double freqRight,
                              double amplitude);
// Short clicks every `period` frames over a quiet tone: the encoder switches to short blocks.
std::vector<int16_t> makeClickTrain(int rate, int channels, int frames, int period);
// A tone that sweeps from f0 to f1 with a little noise, to fill many bands.
std::vector<int16_t> makeSweep(int rate, int channels, int frames, double f0, double f1, uint32_t seed);

}  // namespace tools
