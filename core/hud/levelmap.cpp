#include "core/hud/levelmap.h"

#include "engine/base/stub.h"

CLevelMap gLevelMap;

void CLevelMap::updateObjectives() { traceStub("CLevelMap::updateObjectives"); }
void CLevelMap::revealAll() { traceStub("CLevelMap::revealAll"); }
void CLevelMap::stopSounds() { traceStub("CLevelMap::stopSounds"); }
void CLevelMap::cacheTextures() { traceStub("CLevelMap::cacheTextures"); }
