// The game-side sound layer.
#pragma once

#include <cstdint>

class CInStream;
class CIniFile;

class CSound {
 public:
  void init();
  // Safe when the sound system never started, and when called twice.
  void shutdown();

 private:
  bool started_ = false;
};
extern CSound gSound;

void pollSound();
void packageHandler_smpl(uint32_t tag, const char* name, CInStream* stream);
void loadSoundSettings(CIniFile* ini);
void saveSoundSettings(CIniFile* ini);
