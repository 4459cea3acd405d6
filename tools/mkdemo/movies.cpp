#include "tools/mkdemo/movies.h"

#include <cstdio>

#include "tools/lib/files.h"
#include "tools/lib/moviewriter.h"

namespace demomovies {

// A second each (the intro's three play at every start), with a tone for the sound track.
constexpr int kFrames = 25;
constexpr const char* kNames[] = {"LOGO", "HALCYRON", "INTRO", "QUELMATT"};

}  // namespace demomovies

bool writeDemoMovies(const std::string& root) {
  using namespace demomovies;
  if (!tools::makeFolders(root + "/video")) return false;
  tools::SMovieDescription movie;
  movie.frames = kFrames;
  for (const char* name : kNames) {
    std::string error;
    const std::string path = root + "/video/" + name + ".mpg";
    if (!tools::writeMovie(path, movie, &error)) {
      fprintf(stderr, "mkdemo: %s: %s\n", path.c_str(), error.c_str());
      return false;
    }
  }
  return true;
}
