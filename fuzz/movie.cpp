// Movies: any bytes as an .mpg file, opened and decoded frame by frame through the movie layer.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/movie/movie.h"
#include "tools/lib/moviewriter.h"

// Writes the input to a temporary file, because the movie layer opens by path, then decodes into a
// 64 by 48 pixel buffer until a read gives no frame or 50 have been read. The file is removed on
// each path after its creation.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char path[] = "/tmp/quelmar-fuzz-movie-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return 0;
  // A short write skips decoding, so a truncated input is not tested by accident.
  bool written = write(fd, data, size) == ssize_t(size);
  close(fd);
  if (written) {
    std::string error;
    if (plat::Movie* movie = plat::openMovie(path, nullptr, &error)) {
      std::vector<uint32_t> pixels(64 * 48);
      double at = 0.0;
      for (int frames = 0; frames < 50; frames++)
        if (plat::readMovieFrame(movie, pixels.data(), 64, 48, 64, &at) != plat::MovieRead::Frame) break;
      plat::closeMovie(movie);
    }
  }
  unlink(path);
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::SMovieDescription movie;
  movie.width = 32;
  movie.height = 32;
  movie.frames = 3;
  tools::writeMovie(std::string(folder) + "/bars.mpg", movie);
  movie.sound = false;
  tools::writeMovie(std::string(folder) + "/silent.mpg", movie);
}
