/*
 * Reads the hero's state for the camera through one replaceable function pointer, and gives
 * neutral values for a character that is not of the main class.
 */
#include "core/game/gamecamerahero.h"

#include "core/characters/mainchar.h"
#include "core/state/actortype.h"

namespace camerahero {

SCameraHeroState readDefault(const CCharacter& hero) {
  // castActor only reads the actor's class.
  const auto* main = static_cast<const CMainCharacter*>(castActor(const_cast<CCharacter*>(&hero), gMainCharacterType.hash));
  if (!main) return SCameraHeroState{0.0f, 1.0f, 0};
  // A facing of zero counts as +1, so callers can multiply by the sign.
  return SCameraHeroState{main->idleTime, main->facingSign < 0.0f ? -1.0f : 1.0f, main->heroMode};
}

CameraHeroReader gReader = readDefault;

}  // namespace camerahero

SCameraHeroState readCameraHero(const CCharacter& hero) { return camerahero::gReader(hero); }

void setCameraHeroReader(CameraHeroReader reader) { camerahero::gReader = reader ? reader : camerahero::readDefault; }
