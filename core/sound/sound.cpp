#include "core/sound/sound.h"

#include "engine/base/stub.h"

CSound gSound;

void CSound::init() {
  traceStub("CSound::init");
  started_ = true;
}

void CSound::shutdown() {
  if (!started_) return;
  traceStub("CSound::shutdown");
  started_ = false;
}

void pollSound() {}
void packageHandler_smpl(uint32_t, const char*, CInStream*) {}
void loadSoundSettings(CIniFile*) {}
void saveSoundSettings(CIniFile*) {}
