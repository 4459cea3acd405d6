// Background music from an audio CD: a pair of free functions and the player CRedbookAudio. Each
// operation returns 1 for success and 0 for failure; nothing here is fatal.
#pragma once

#include <cstdint>

// Plays from a point in a track (seconds) to the start of the next track.
int playCdTrack(int track, float seconds);
int stopCdTrack();
// A point in a track as track, minutes, seconds and frames (75 a second).
uint32_t cdTrackTmsf(int track, float seconds);

class CRedbookAudio {
 public:
  CRedbookAudio();
  void reportError(uint32_t error, const char* action);
  int setTimeFormat();
  // Milliseconds; 0 when unknown.
  int getTrackLength(int track);
  int getTrackStart(int track);
  int reset();
  int open();
  int close();
  int play(int track, float seconds);
  int stop();
  int pause();
  int setVolume(float volume);
  int isAudioTrack(int track);
  int pollDone();

  uint32_t device = 0;
  int32_t isOpen = 0;
  int32_t playing = 0;
  int32_t paused = 0;
  int32_t track = 0;
  int32_t startMs = 0;
  int32_t endMs = 0;
  float volume = 0.0f;

 private:
  // The error's text to the debug log, as reportError gives it.
  void logError(uint32_t error, const char* action);
  // A failed stop or pause: logged, every device closed, not paused; 0.
  int failControl(uint32_t error, const char* action);
  bool mediaPresent();
};
