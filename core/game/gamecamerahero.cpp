#include "core/game/gamecamerahero.h"

#include "engine/base/stub.h"

namespace camerahero {

SCameraHeroState readDefault(const CCharacter&) {
  traceStub("CMainCharacter idle time, facing sign and hero mode");
  return SCameraHeroState{0.0f, 1.0f, 0};
}

CameraHeroReader gReader = readDefault;

}  // namespace camerahero

SCameraHeroState readCameraHero(const CCharacter& hero) { return camerahero::gReader(hero); }

void setCameraHeroReader(CameraHeroReader reader) { camerahero::gReader = reader ? reader : camerahero::readDefault; }
