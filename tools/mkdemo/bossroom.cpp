/*
 * Describes one closed hall by its half sizes and names, and leaves the building to addHallSet.
 */
#include "tools/mkdemo/bossroom.h"

#include "tools/mkdemo/hallset.h"

bool addDemoBossRoom() {
  SHallSet hall;
  hall.setName = kBossRoomSetName;
  hall.roomName = "BossHall";
  hall.halfX = hall.halfZ = 40;
  hall.height = 30;
  hall.lampName = "bossLamp";
  hall.pointPrefix = "bh";
  return addHallSet(hall);
}
