// MPEG movies decoded with FFmpeg's libraries: frames as 32-bit pixels at their presentation
// times, the sound played through SDL audio as the frames are read.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

struct Movie;

// Opens a movie file and, when soundPath is given, a separate sound file whose sound is played
// in place of the movie's own. Null, with the reason, when either cannot be opened or has no
// stream to decode. Sound is played only where audio output exists (never headless).
Movie* openMovie(const char* path, const char* soundPath, std::string* error);
void closeMovie(Movie* movie);
int movieWidth(const Movie* movie);
int movieHeight(const Movie* movie);

enum class MovieRead { Frame, End, Error };
// Decodes the next frame, scaled to width x height, into 0xAARRGGBB pixels `pitch` pixels
// apart; `seconds` is the frame's time from the movie's start. Sound up to a little past the
// frame is queued on the way.
MovieRead readMovieFrame(Movie* movie, uint32_t* pixels, int width, int height, int pitch, double* seconds);

}  // namespace plat
