#include "wincore/winvideo.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "platform/movie/movie.h"
#include "platform/os/files.h"
#include "platform/os/os.h"
#include "platform/window/window.h"
#include "wincore/display.h"
#include "wincore/keyboard.h"
#include "wincore/winrun.h"

namespace {

// Takes every waiting message; the input hook sees Esc and Enter here.
void pumpMovieMessages() {
  plat::Message m;
  while (plat::peekMessage(&m, plat::kPmRemove)) {
    plat::translateMessage(m);
    plat::dispatchMessage(m);
  }
}

// One frame over the whole display, through the back end's locked back buffer when it is
// ready, else into the software frame buffer; then presented.
void showFrame(const std::vector<uint32_t>& pixels, int width, int height) {
  CMini3D::lockFrameBuffer();
  if (gDisplay.bpp == 32) {
    for (int y = 0; y < height && y < kFrameRows; y++)
      if (gFrameBufferRows[y]) memcpy(gFrameBufferRows[y], &pixels[size_t(y) * size_t(width)], size_t(width) * 4);
  }
  CMini3D::unlockFrameBuffer();
  CMini3D::present();
}

double secondsSince(uint32_t start) { return double(uint32_t(readTimer() - start)) / double(kTicksPerSecond); }

int playFrames(plat::Movie* movie, const char* path) {
  const int width = gDisplay.width, height = gDisplay.height;
  if (width < 1 || height < 1) return 0;
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  const uint32_t start = readTimer();
  int frames = 0;
  while (!gMovieStopRequest && !gQuitRequested) {
    double at = 0.0;
    plat::MovieRead read = plat::readMovieFrame(movie, pixels.data(), width, height, width, &at);
    if (read == plat::MovieRead::End) break;
    if (read == plat::MovieRead::Error) {
      debugPrintf("playVideo - '%s' cannot be decoded after %d frames\n", path, frames);
      break;
    }
    // Wait for the frame's time, pumping messages and sleeping at most 10 ms at a time.
    for (;;) {
      pumpMovieMessages();
      double early = at - secondsSince(start);
      if (gMovieStopRequest || gQuitRequested || early <= 0.0) break;
      plat::sleepMilliseconds(uint32_t(early >= 0.01 ? 10 : early * 1000.0 + 1.0));
    }
    if (gMovieStopRequest || gQuitRequested) break;
    showFrame(pixels, width, height);
    frames++;
  }
  return frames;
}

}  // namespace

int playVideo(const char* name, const char* soundName) {
  char path[kMaxPath];
  snprintf(path, sizeof path, "%s.mpg", name ? name : "");
  // Movie names may come from missions: only files inside the data tree.
  if (!isSafeDataName(path) || (soundName && !isSafeDataName(soundName))) {
    debugPrintf("**WARNING** playVideo - '%s' is not a file of the game\n", path);
    return 0;
  }
  FILE* probe = plat::openFile(path, "rb");
  if (!probe) return 0;
  fclose(probe);

  gApplication.sleepWhileInactive = 0;
  if (soundName) {
    // The separate sound file is part of a hand-built playback: its absence is fatal.
    FILE* sound = plat::openFile(soundName, "rb");
    if (!sound) FATAL("Couldn't add audio source filter.");
    fclose(sound);
  }
  std::string error;
  std::string sound = soundName ? plat::resolvePath(soundName) : std::string();
  plat::Movie* movie = plat::openMovie(plat::resolvePath(path).c_str(), soundName ? sound.c_str() : nullptr, &error);
  gMovieStopRequest = 0;
  if (!movie) {
    // Nothing would ever end it: give up at once.
    debugPrintf("playVideo - '%s' cannot be played: %s\n", path, error.c_str());
  } else {
    int frames = playFrames(movie, path);
    debugPrintf("playVideo - '%s': %d frames%s\n", path, frames, gMovieStopRequest ? " (skipped)" : "");
    plat::closeMovie(movie);
  }
  setWindowedMode(0);
  gApplication.sleepWhileInactive = 1;
  resetInput();
  return 1;
}
