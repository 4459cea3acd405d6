/*
 * Defines the one mission object that the level calls forward to.
 */
#include "core/game/mission.h"

#include "engine/base/stub.h"

COrvexMission gMission;

COrvexMission::COrvexMission() {}

void COrvexMission::resetAll() { traceStub("COrvexMission::resetAll"); }
