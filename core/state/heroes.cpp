/*
 * Swaps the hero in a table slot together with its camera, and tests distances against the table.
 */
#include "core/state/heroes.h"

#include "core/state/characterbase.h"
#include "core/state/gamecamera.h"

SHeroTable gHeroes;

bool setHero(CCharacterBase* character, int index) {
  if (!character || index < 0 || index >= 2) return false;
  if (CCharacterBase* previous = gHeroes.heroes[index]) {
    // The old hero is cleared before the new one is filled in, so setting the same character again
    // still leaves it with player 0 and the camera.
    if (previous->playerIndex == 0) previous->playerIndex = -1;
    previous->camera = nullptr;
  }
  gHeroes.heroes[index] = character;
  SGameCamera* camera = getPlayerCamera();
  if (camera) camera->init(character);
  character->playerIndex = 0;
  gHeroes.count = 1;
  character->camera = camera;
  return true;
}

bool isHeroNear(const CVector& point, float radius) {
  if (!(radius > 0)) return false;  // nothing lies closer than no distance
  for (int i = 0; i < gHeroes.count && i < 2; i++) {
    const CCharacterBase* hero = gHeroes.heroes[i];
    if (!hero) continue;
    const CVector d = hero->position.subtract(point);
    if (d.x * d.x + d.y * d.y + d.z * d.z < radius * radius) return true;
  }
  return false;
}
