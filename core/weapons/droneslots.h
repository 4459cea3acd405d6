// The drones orbiting a weapon holder (at most three); the drone code moves them. A slot reads
// null once its drone is deleted. Game thread only.
#pragma once

#include <cstdint>

#include "core/state/actorref.h"

class CDrone;

struct SDroneSlots {
  int32_t count = 0;
  CActorRef drones[3];
  void init() { clear(); }
  void clear() {
    count = 0;
    for (CActorRef& d : drones) d.clear();
  }
  CDrone* drone(int slot) const;
  // A picked-up drone takes the first free slot, or replaces or refills one when all are taken.
  void addDrone(CDrone* drone);
  void replaceDrone(CDrone* drone);
  // Places the drones on their orbits about hero 0 and frees the slots of finished drones.
  void update(float timeStep);
  // Every drone in a slot starts its destruction.
  void killAll();
};
