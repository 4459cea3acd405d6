/*
 * Holds the global level map and prepares it for each level. load names the two picture halves
 * after the mission's root, puts the default calibration in place and lets the map file overwrite
 * it, then clears the level's state and calls resetView. That order matters, because resetView
 * divides the hero's position by the world size just read. cacheTextures binds the halves under
 * the names load left, so it has to follow load.
 */
#include "core/hud/levelmap.h"

#include <cstdio>
#include <cstring>

#include "core/hud/hudpictures.h"
#include "core/hud/interfacesound.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "engine/base/dosio.h"
#include "engine/base/kvstream.h"

CLevelMap gLevelMap;

namespace levelmapload {

// The first level's map stands in for a level without one.
constexpr const char* kFallbackRoot = "01_airlock_port";

// A root too long for a texture name is cut; such a picture is simply not found.
void nameHalf(STextureRef* half, const char* root, const char* suffix) {
  char name[kMaxPath + 32];
  snprintf(name, sizeof name, "%s%s", root, suffix);
  // Stopping one short of the buffer leaves room for the terminator written below.
  const size_t length = strnlen(name, sizeof half->name - 1);
  memcpy(half->name, name, length);
  half->name[length] = 0;
  half->index = 0;
}

void nameHalves(CLevelMap* map, const char* root) {
  nameHalf(&map->leftHalf, root, "_map_left.tif");
  nameHalf(&map->rightHalf, root, "_map_right.tif");
}

bool readMapFile(CLevelMap* map, const char* root) {
  char name[kMaxPath + 16];
  snprintf(name, sizeof name, "%s_map.inf", root);
  CInStreamFile stream;
  if (!stream.open("data", name, 0)) return false;
  map->readCalibration(&stream, name);
  stream.close();
  return true;
}

}  // namespace levelmapload

CLevelMap::CLevelMap() {
  // worldXMax and worldYMax have no initialisers, so they must be set before resetView divides by
  // them.
  setCalibration(SMapCalibration{});
  resetView();
  // Both halves of the byte start as unexplored, giving 0x33, so a restore before the first save
  // also yields unexplored cells.
  for (auto& column : cells)
    for (uint8_t& cell : column) cell = kMapCellUnexplored << kMapCheckpointShift | kMapCellUnexplored;
}

void CLevelMap::setCalibration(const SMapCalibration& c) {
  pixxMin = c.pixxMin;
  pixyMin = c.pixyMin;
  pixxMax = c.pixxMax;
  pixyMax = c.pixyMax;
  worldXMax = c.worldXMax;
  worldYMax = c.worldYMax;
  xMaxRez = c.xMaxRez;
  yMaxRez = c.yMaxRez;
  baseTextureSize = c.baseTextureSize;
  negativeLegoX = c.negativeLegoX;
  legoX = c.legoX;
  legoY = c.legoY;
}

void CLevelMap::load() {
  const char* root = gMissionState.rootName;
  levelmapload::nameHalves(this, root);
  setCalibration(SMapCalibration{});  // negativeLegoY keeps the last level's value
  // Without a map file, calibration and pictures both switch to the fallback level, since one only
  // fits the other.
  if (!levelmapload::readMapFile(this, root)) {
    levelmapload::readMapFile(this, levelmapload::kFallbackRoot);
    levelmapload::nameHalves(this, levelmapload::kFallbackRoot);
  }
  for (uint32_t& sound : scrollSounds) sound = 0;
  // Only the low four bits change: 0x12 becomes 0x13 and keeps its checkpoint copy.
  for (auto& column : cells)
    for (uint8_t& cell : column) cell = uint8_t((cell & ~kMapCellStateMask) | kMapCellUnexplored);
  objectiveCount = 0;
  for (COrvexActor*& objective : objectives) objective = nullptr;
  trailValid = 0;
  resetView();
}

void CLevelMap::resetView() {
  CVector at(0.0f, 0.0f, 1.0f);
  if (CCharacter* hero = heroCharacter(0)) at = hero->position;
  // With the default extents, a hero at x 427, y 132.5 gives 0.5 on both axes. The result is not
  // clamped.
  viewX = at.x / worldXMax;
  viewY = (at.y + 6.5f) / worldYMax;
  zoom = 1.0f;
  scrollX = scrollY = zoomSpeed = 0.0f;
  clock.restart();
  pulse.restart();
  blink.restart();
}

void CLevelMap::cacheTextures() {
  forgetHudPictures();
  setTexture(&leftHalf, 0);
  setTexture(&rightHalf, 0);
  for (STextureRef* picture : {&circuitTexture, &borderFadeTexture, &borderFadeInvTexture, &kioskTexture,
                               &legendTexture, &heroIconTexture, &heroIconPulseTexture})
    setTexture(picture, 0);
}

void CLevelMap::stopSounds() {
  for (uint32_t sound : scrollSounds) gInterfaceSoundCalls.stop(sound);
}
