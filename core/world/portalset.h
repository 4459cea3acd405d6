// The portal set: rooms, parts and portals of the loaded world.
#pragma once

class CPortalSet {
 public:
  void startUp();
  void shutDown();
};
extern CPortalSet gPortalSet;
