// Writes MPEG-1 movies (MPEG program stream: MPEG-1 video and MPEG audio layer II) of moving
// colour bars with an optional tone, made with libavcodec's encoders.
#pragma once

#include <string>

namespace tools {

struct SMovieDescription {
  int width = 160;
  int height = 120;
  int framesPerSecond = 25;
  int frames = 25;
  bool sound = true;  // a 440 Hz tone over the whole movie
};

// False, with the reason, when the file cannot be written.
bool writeMovie(const std::string& path, const SMovieDescription& movie, std::string* error = nullptr);

}  // namespace tools
