/*
 * Builds the level's static set from a stream, links its records to each other, resets it and
 * tears it down. load opens the file and passes it to loadFromStream, which frees the old set,
 * checks the version, has loadBinary read the records and finally fills in the rooms' mesh data.
 * Most cross indices are stored as read and checked in linkSet, once the tables they point into
 * exist; linkSet then builds the adjacency, bounds and neighbour lists. A failed check ends in
 * FATAL, not in an error return. The set owns its rooms and arrays, and each room owns its parts.
 */
#include "core/world/portalset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/world/bstread.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/base/textutil.h"
#include "engine/render/rendpkt.h"
#include "engine/render/texture.h"

// CRoom::enableRenderParts reaches the set through this object, as a room keeps no pointer to its
// owner.
CPortalSet gPortalSet;

namespace {

constexpr const char* kWho = "CPortalSet::load";

// Reads a count and refuses one past its capacity.
int32_t readCount(CInStream* s, const char* source, const char* field, int capacity, int64_t itemSize) {
  int32_t n = bstReadInt32(s, kWho, source, field);
  // The capacity guards the fixed arrays the callers fill next, such as the material table and a
  // room's index lists. Callers that allocate to fit pass 0x7FFFFFFF, so there only a negative
  // count is refused here.
  if (n < 0 || n > capacity) FATAL("%s - %s: %s %d outside 0..%d", kWho, source, field, n, capacity);
  bstCheckCount(s, n, itemSize, kWho, source, field);
  return n;
}

// The entries' values are not checked here: a room's lists are read before the lights and doorways
// they may name, so linkSet does it later.
void readIndexList(CInStream* s, const char* source, const char* field, int capacity, int32_t* count,
                   int32_t* entries) {
  *count = readCount(s, source, field, capacity, 4);
  for (int i = 0; i < *count; i++) entries[i] = bstReadInt32(s, kWho, source, field);
}

}  // namespace

// ---- portal nodes and rooms

bool SPortalNode::addNeighbour(int32_t entry) {
  // A repeated entry counts as success, so false means only that the list is full. linkSet depends
  // on this when a doorway has the same room on both sides.
  for (int i = 0; i < neighbourCount; i++)
    if (neighbours[i] == entry) return true;
  if (neighbourCount >= kMaxNodeNeighbours) return false;
  neighbours[neighbourCount++] = entry;
  return true;
}

CRoom::CRenderPart::CRenderPart() {
  setBoxEmpty(&bounds);
  matrix.identity();
}

// The two pointers are nulled before reset runs, because reset deletes whatever they hold.
CRoom::CRoom() : SPortalNode{}, renderParts(nullptr), collisionParts(nullptr) { reset(); }

CRoom::~CRoom() {
  delete[] renderParts;
  delete[] collisionParts;
}

void CRoom::reset() {
  delete[] renderParts;
  delete[] collisionParts;
  // Assigning through the base reference clears just the shared node prefix, since a room itself
  // cannot be copied. The room's own fields follow one by one; its index lists keep their old
  // entries, and only their counts drop to 0.
  SPortalNode& node = *this;
  node = SPortalNode{};
  memset(name, 0, sizeof name);
  texture = STextureRef{};
  open = 0;
  environment = 1;
  renderPartCount = collisionPartCount = 0;
  renderParts = nullptr;
  collisionParts = nullptr;
  setBoxEmpty(&bounds);
  origin = CVector(0, 0, 0);
  travelDistance = 0;
  adjacentDoorwayCount = neighbourRoomCount = visibleCount = lightCount = 0;
  firstBreaker = -1;
  unusedA = unusedB = 0;
}

// Starts from an empty box each time, so it can be run again. Hidden parts count too, which keeps
// the bounds the same whatever is shown. The brushes must be loaded before, as an instance takes
// its box from the shared mesh.
void CRoom::computeBounds(const CMesh* brushes, int brushCount) {
  setBoxEmpty(&bounds);
  for (int i = 0; i < renderPartCount; i++) {
    CRenderPart& part = renderParts[i];
    CBoundingBox3D box;
    setBoxEmpty(&box);
    if (part.flags & kPartBrushInstance) {
      if (part.brush >= 0 && part.brush < brushCount) {
        // All eight corners are moved because a turned box can have its extremes at any of them.
        // Take a square from (-1, -1) to (1, 1) turned by 45 degrees: those two corners land on
        // one axis, and on their own would give a box with no width across it.
        for (int c = 0; c < 8; c++) {
          CVector corner, moved;
          getBoxCorner(&brushes[part.brush].box, &corner, c);
          part.matrix.transform(moved, corner);
          moved.addInPlace(part.position);
          extendBoxByPoint(&box, &moved);
        }
      }
    } else if (!isBoxEmpty(&part.mesh.box)) {
      // Part meshes are in world coordinates, as the room passes draw them.
      box = part.mesh.box;
    }
    // The part's box is stored even when empty, but an empty one is kept out of the room's bounds.
    part.bounds = box;
    if (!isBoxEmpty(&box)) extendBoxByBox(&bounds, &box);
  }
  for (int i = 0; i < collisionPartCount; i++)
    if (!isBoxEmpty(&collisionParts[i].box)) extendBoxByBox(&bounds, &collisionParts[i].box);
  // The corners of the bounds serve as the room's node points and fill all eight places, so a room
  // can be handled as a portal node just as a doorway's polygon is.
  pointCount = 8;
  for (int c = 0; c < 8; c++) getBoxCorner(&bounds, &points[c], c);
}

// The result counts matching render and collision parts, including those already in the state
// asked for. A mode other than 0 or 1 changes nothing and just counts.
int CRoom::enableRenderParts(const char* pattern, int mode) {
  int count = 0;
  for (int i = 0; i < renderPartCount; i++) {
    CRenderPart& part = renderParts[i];
    if (!wildcardMatch(pattern, part.name, false)) continue;
    if (mode == 1) part.flags &= ~kPartHidden;
    if (mode == 0) part.flags |= kPartHidden;
    count++;
  }
  for (int i = 0; i < collisionPartCount; i++) {
    CCollisionPart& part = collisionParts[i];
    if (!wildcardMatch(pattern, part.name, false)) continue;
    count++;
    // Only a real change may go on to the noise below; asking again for the state a part already
    // has stays silent.
    bool change = (mode == 1 && (part.flags & kPartHidden)) || (mode == 0 && !(part.flags & kPartHidden));
    if (!change) continue;
    // The flag is known to be the opposite of what mode asks, so one flip serves both modes. It
    // comes before the noise, so anything that reacts finds the part in its new state.
    part.flags ^= kPartHidden;
    // Actors resting on or against the part may react.
    gPortalSet.makeNoise(part.box.min.add(part.box.max).scaled(0.5f), getBoxRadius(&part.box));
  }
  return count;
}

// ---- the set

CPortalSet::CPortalSet() {
  // Normalized, this becomes about -0.577 on each axis.
  sunDirection = CVector(-1, -1, -1);
  sunDirection.normalize();
  memset(waterRooms, 1, sizeof waterRooms);
  setBoxEmpty(&bounds);
  setBoxEmpty(&pathBounds);
}

CPortalSet::~CPortalSet() { freeMemory(); }

void CPortalSet::startUp() {}

void CPortalSet::shutDown() { freeMemory(); }

// Runs before a load from a stream, at shutDown and again in the destructor. The pointers deleted
// here are therefore nulled and the counts zeroed, so a second pass finds nothing to free.
void CPortalSet::freeMemory() {
  // The scene is ended while the rooms, lights and brushes still exist.
  endScene();
  for (CRoom*& room : rooms) {
    // The loop covers every slot, not just the first roomCount; unused slots are null, and
    // deleting null does nothing.
    delete room;
    room = nullptr;
  }
  // frameLights points into the lights array, so its count must be 0 once that array is gone.
  frameLightCount = activeRoomCount = activeLightCount = 0;
  // The visible list names rooms of this set only.
  visibleRoomCount = 0;
  cameraRoom = -1;
  // A set is built with the portal walk on; its first room pass switches to the frustum test.
  frustumOnly = 0;
  roomCount = lightCount = doorwayCount = breakerCount = brushCount = materialCount = 0;
  delete[] lights;
  lights = nullptr;
  delete[] doorways;
  doorways = nullptr;
  delete[] breakers;
  breakers = nullptr;
  delete[] brushes;
  brushes = nullptr;
  freePathGraph();
  freeBsp();
  memset(skyModelName, 0, sizeof skyModelName);
  setBoxEmpty(&bounds);
}

// count must not exceed kMaxRooms, the size of the rooms array; loadBinary ensures this through
// readCount. The new rooms are empty, and any pointer to an old one is dead after this call.
void CPortalSet::allocMemory(int count) {
  for (CRoom*& room : rooms) {
    delete room;
    room = nullptr;
  }
  for (int i = 0; i < count; i++) {
    rooms[i] = new (std::nothrow) CRoom;
    if (!rooms[i]) FATAL("CPortalSet::allocMemory - out of it");
  }
  roomCount = count;
}

void CPortalSet::allocLightMemory(int count) {
  delete[] lights;
  // The nothrow form returns null on failure, which lets the next line report it. A count of 0
  // also leaves null, so the two cases are told apart by the count.
  lights = count > 0 ? new (std::nothrow) CPortalLight[count] : nullptr;
  if (count > 0 && !lights) FATAL("CPortalSet::allocLightMemory - Out of memory");
  lightCount = count;
}

void CPortalSet::allocDoorwayMemory(int count) {
  delete[] doorways;
  // The closing () zeroes the records. SDoorway has no initialisers and loadBinary copies only the
  // points and rooms, so visibility and the clip fields would otherwise start with garbage.
  doorways = count > 0 ? new (std::nothrow) SDoorway[count]() : nullptr;
  if (count > 0 && !doorways) FATAL("CPortalSet::allocDoorwayMemory - Out of memory");
  doorwayCount = count;
}

void CPortalSet::allocBreakerMemory(int count) {
  delete[] breakers;
  breakers = count > 0 ? new (std::nothrow) CBreaker[count] : nullptr;
  if (count > 0 && !breakers) FATAL("CPortalSet::allocBreakerMemory - Out of memory");
  breakerCount = count;
}

void CPortalSet::allocHardwareBrushMemory(int count) {
  delete[] brushes;
  brushes = count > 0 ? new (std::nothrow) CMesh[count] : nullptr;
  if (count > 0 && !brushes) FATAL("CPortalSet::allocHardwareBrushMemory - Out of memory");
  brushCount = count;
}

void CPortalSet::load(const char* path) {
  debugPrintf("CPortalSet::load(%s)\n", path);
  resetTextureCache();
  // The base name with the extension "bst", inside the folder "models".
  char name[256];
  // Both kinds of slash end a folder, and only the last dot starts the extension:
  // "sets/old\house.v2.txt" is opened as "house.v2.bst".
  const char* base = path;
  for (const char* p = path; *p; p++)
    if (*p == '/' || *p == '\\') base = p + 1;
  snprintf(name, sizeof name, "%s", base);
  if (char* dot = strrchr(name, '.')) *dot = '\0';
  // Leaves room for the four characters of the extension and the ending zero: a stem of 251
  // characters gives 255 and passes, one of 252 gives 256 and is refused.
  if (strlen(name) + 4 >= sizeof name) FATAL("Can't load %s\n", path);
  strcat(name, ".bst");
  CInStreamFile stream;
  if (!stream.open("models", name, 1)) FATAL("Can't load %s\n", name);
  loadFromStream(&stream, name);
  stream.close();
}

void CPortalSet::loadFromStream(CInStream* stream, const char* source) {
  freeMemory();
  int32_t version = 0;
  // The version is consumed here, so loadBinary expects a stream that already stands behind it. A
  // short read is refused like a wrong number.
  if (stream->read(&version, 4) != 4 || version != kBstVersion) FATAL("Wrong .BST version");
  loadBinary(stream, source);
  // The mesh data lies behind all the records, in the same room and part order as the headers. A
  // brush instance has no data of its own; reading for one, or changing the order, would shift
  // every later read.
  for (int r = 0; r < roomCount; r++) {
    CRoom* room = rooms[r];
    for (int i = 0; i < room->renderPartCount; i++)
      if (!(room->renderParts[i].flags & kPartBrushInstance)) room->renderParts[i].mesh.loadData(stream);
  }
}

// The reads must keep the order of the file, as no field is marked in the stream. Materials come
// before rooms, which lets each render part's material be checked on the spot.
void CPortalSet::loadBinary(CInStream* s, const char* source) {
  // Header.
  ambient = bstReadFloat(s, kWho, source, "ambient level");
  // Target and level agree and no ramp time is left, so a ramp begun in an earlier set cannot
  // carry on into this one.
  ambientTarget = ambient;
  ambientRampTime = 0;
  bstRead(s, skyModelName, sizeof skyModelName, kWho, source, "sky model name");
  skyModelName[sizeof skyModelName - 1] = '\0';
  bstRead(s, &sunDirection, 12, kWho, source, "sun direction");
  bstRead(s, sunColour, 12, kWho, source, "sun colour");
  fogEnabled = bstReadInt32(s, kWho, source, "fog enabled");
  bstRead(s, fogColour, 12, kWho, source, "fog colour");
  fogNear = bstReadFloat(s, kWho, source, "fog near");
  fogFar = bstReadFloat(s, kWho, source, "fog far");
  // The ramp time of 0 makes the loaded values current at once instead of fading towards them.
  setFog(fogColour[0], fogColour[1], fogColour[2], fogNear, fogFar, 0);
  volumetricFog = bstReadInt32(s, kWho, source, "volumetric fog");
  volumetricFogCount = bstReadInt32(s, kWho, source, "volumetric fog count");
  volumetricFogSize = bstReadFloat(s, kWho, source, "volumetric fog size");
  volumetricFogAlpha = bstReadFloat(s, kWho, source, "volumetric fog alpha");
  bstRead(s, &volumetricFogDrift, 12, kWho, source, "volumetric fog drift");
  waterPresent = bstReadInt32(s, kWho, source, "water grid");
  waterHeight = bstReadFloat(s, kWho, source, "water height");
  bstRead(s, waterParams, 12, kWho, source, "water grid parameters");
  waterParam = bstReadFloat(s, kWho, source, "water grid parameter");
  bstRead(s, waterRooms, sizeof waterRooms, kWho, source, "water rooms");
  litterCount = bstReadInt32(s, kWho, source, "litter count");

  // Materials.
  materialCount = readCount(s, source, "material count", kMaxMaterials, 356);
  for (int i = 0; i < materialCount; i++) materials[i].loadRecord(s);

  // Rooms.
  int32_t rc = readCount(s, source, "room count", kMaxRooms, 64);
  debugPrintf("Loading %d rooms\n", rc);
  // This method can be called without freeMemory, so the lists that name old rooms and lights are
  // emptied before allocMemory deletes the rooms.
  frameLightCount = activeRoomCount = activeLightCount = doorwayCount = 0;
  allocMemory(rc);
  for (int r = 0; r < rc; r++) {
    CRoom* room = rooms[r];
    room->reset();
    bstRead(s, room->name, 64, kWho, source, "room name");
    room->name[63] = '\0';
    room->open = bstReadInt32(s, kWho, source, "room open flag") != 0;
    room->environment = bstReadInt32(s, kWho, source, "room environment");
    room->texture.flags = bstReadInt32(s, kWho, source, "room texture");
    room->texture.index = bstReadInt32(s, kWho, source, "room texture");
    bstRead(s, room->texture.name, sizeof room->texture.name, kWho, source, "room texture");
    room->texture.name[sizeof room->texture.name - 1] = '\0';
    int32_t renderCount = bstReadInt32(s, kWho, source, "render part count");
    int32_t collisionCount = bstReadInt32(s, kWho, source, "collision part count");
    // 40 bytes is the start both kinds of render part share: 4 for the material, 32 for the name
    // and 4 for the flags.
    bstCheckCount(s, renderCount, 40, kWho, source, "render part count");
    bstCheckCount(s, collisionCount, 68, kWho, source, "collision part count");
    room->renderParts = renderCount ? new (std::nothrow) CRoom::CRenderPart[renderCount] : nullptr;
    if (renderCount && !room->renderParts) FATAL("Out of memory");
    room->renderPartCount = renderCount;
    room->collisionParts = collisionCount ? new (std::nothrow) CRoom::CCollisionPart[collisionCount] : nullptr;
    if (collisionCount && !room->collisionParts) FATAL("Out of memory");
    room->collisionPartCount = collisionCount;
    for (int i = 0; i < renderCount; i++) {
      CRoom::CRenderPart& part = room->renderParts[i];
      part.material = bstReadInt32(s, kWho, source, "render part material");
      if (part.material < 0 || part.material >= materialCount)
        FATAL("%s - %s: room %s render part %d: material %d outside the table", kWho, source, room->name, i,
              part.material);
      bstRead(s, part.name, 32, kWho, source, "render part name");
      part.name[31] = '\0';
      part.flags = bstReadInt32(s, kWho, source, "render part flags");
      // The flag decides the layout of the rest of the record: an instance has 52 more bytes
      // (index 4, position 12, matrix 36), any other part a mesh header.
      if (part.flags & kPartBrushInstance) {
        part.brush = bstReadInt32(s, kWho, source, "brush index");
        bstRead(s, &part.position, 12, kWho, source, "brush position");
        bstRead(s, part.matrix.m, 36, kWho, source, "brush matrix");
      } else {
        part.mesh.loadHeader(s);
      }
    }
    for (int i = 0; i < collisionCount; i++) room->collisionParts[i].loadBinary(s, source);
    readIndexList(s, source, "potentially visible count", kMaxVisibleEntries, &room->visibleCount,
                  room->visibleEntries);
    readIndexList(s, source, "room light count", kMaxRoomLights, &room->lightCount, room->lights);
    readIndexList(s, source, "neighbouring room count", kMaxNeighbourRooms, &room->neighbourRoomCount,
                  room->neighbourRooms);
    room->unusedA = bstReadInt32(s, kWho, source, "room unused");
    room->unusedB = bstReadInt32(s, kWho, source, "room unused");
    bstRead(s, &room->origin, 12, kWho, source, "room origin");
    // A hidden state stored in the file is dropped, so every part starts shown.
    for (int i = 0; i < renderCount; i++) room->renderParts[i].flags &= ~kPartHidden;
    for (int i = 0; i < collisionCount; i++) room->collisionParts[i].flags &= ~kPartHidden;
    room->travelDistance = 0;
  }

  // Lights.
  int32_t lc = readCount(s, source, "light count", 0x7FFFFFFF, 88);
  allocLightMemory(lc);
  debugPrintf("Loading %d lights\n", lc);
  for (int i = 0; i < lc; i++) lights[i].loadBinary(s, source);
  // Every light a room names goes into the active light list each frame.
  std::vector<bool> named(size_t(lc), false);
  int namedCount = 0;
  for (int r = 0; r < roomCount; r++)
    for (int i = 0; i < rooms[r]->lightCount; i++) {
      int32_t l = rooms[r]->lights[i];
      // Each light counts once however many rooms name it, because the limit is on distinct
      // entries in activeLights. Indices outside the table are passed over here to keep the lookup
      // in range; linkSet refuses them later.
      if (l >= 0 && l < lc && !named[size_t(l)]) {
        named[size_t(l)] = true;
        namedCount++;
      }
    }
  if (namedCount > kMaxActiveLights)
    FATAL("%s - %s: room light lists: %d lights named, more than %d", kWho, source, namedCount, kMaxActiveLights);

  // Doorways: the runtime parts of the record are rebuilt, only the polygon and rooms are read.
  int32_t dc = readCount(s, source, "doorway count", 0x7FFFFFFF, 292);
  allocDoorwayMemory(dc);
  debugPrintf("Doorway count : %d\n", dc);
  for (int i = 0; i < dc; i++) {
    uint8_t bytes[292];
    bstRead(s, bytes, sizeof bytes, kWho, source, "doorway");
    SDoorway& d = doorways[i];
    // The offsets are those of SDoorway: the neighbour count and 20 neighbours fill bytes 0 to 83,
    // the point count sits at 84, eight points of 12 bytes run from 88 to 183, and the two rooms
    // take the last 8 bytes of 292.
    memcpy(&d.pointCount, bytes + 84, 4);
    if (d.pointCount < 0 || d.pointCount > kMaxDoorwayPoints)
      FATAL("%s - %s: doorway %d: point count %d outside 0..%d", kWho, source, i, d.pointCount, kMaxDoorwayPoints);
    memcpy(d.points, bytes + 88, 96);
    memcpy(&d.roomA, bytes + 284, 4);
    memcpy(&d.roomB, bytes + 288, 4);
    // Both rooms are checked here because linkSet uses them as indices without a test of its own.
    if (d.roomA < 0 || d.roomA >= roomCount || d.roomB < 0 || d.roomB >= roomCount)
      FATAL("%s - %s: doorway %d: rooms %d and %d outside 0..%d", kWho, source, i, d.roomA, d.roomB, roomCount - 1);
  }

  // Breakers.
  int32_t bc = readCount(s, source, "breaker count", 0x7FFFFFFF, 292);
  allocBreakerMemory(bc);
  for (int i = 0; i < bc; i++) {
    breakers[i].loadBinary(s, source);
    // A room of -1 is valid and means the breaker belongs to no room.
    if (breakers[i].room < -1 || breakers[i].room >= roomCount)
      FATAL("%s - %s: breaker %s: room %d outside the set", kWho, source, breakers[i].name, breakers[i].room);
  }

  // Hardware brushes.
  int32_t hc = readCount(s, source, "brush count", 0x7FFFFFFF, 28);
  allocHardwareBrushMemory(hc);
  for (int i = 0; i < hc; i++) {
    brushes[i].loadHeader(s);
    // A brush's data follows its own header directly, unlike the room meshes, whose data comes
    // after all records.
    brushes[i].loadData(s);
    // Scene start bakes brushes from the position, normal and texture coordinates of each vertex:
    // plain and bump-map vertices carry them, lit and bone vertices do not.
    const CRenderPacket& packet = brushes[i].packet;
    if (packet.vertexCount > 0 && packet.type != CRenderPacket::kVertex && packet.type != CRenderPacket::kBasisVertex)
      FATAL("%s - %s: brush %d: vertex type %d; a brush takes vertex types 1 and 6", kWho, source, i, packet.type);
  }

  // The tree and the path graph are the last things read here. linkSet takes nothing from the
  // stream, but it ends in resetParts, which resets the path graph, so the graph has to be built
  // first.
  loadBsp(s, source);
  buildPathGraph(s, source);
  linkSet();
}

// Checks the indices every later walk trusts, then builds the links.
void CPortalSet::linkSet() {
  for (int r = 0; r < roomCount; r++) {
    CRoom* room = rooms[r];
    for (int i = 0; i < room->renderPartCount; i++) {
      const CRoom::CRenderPart& part = room->renderParts[i];
      if ((part.flags & kPartBrushInstance) && (part.brush < 0 || part.brush >= brushCount))
        FATAL("%s: room %s render part %d: brush %d outside the set", kWho, room->name, i, part.brush);
    }
    for (int i = 0; i < room->visibleCount; i++) {
      // The top bit tells the two kinds apart: 0x80000005 is doorway 5 and is tested against
      // doorwayCount, while a plain 5 is room 5. The unsigned copy keeps the masking clear of the
      // sign.
      uint32_t e = uint32_t(room->visibleEntries[i]);
      int limit = (e & kDoorwayBit) ? doorwayCount : roomCount;
      if (int64_t(e & ~kDoorwayBit) >= limit)
        FATAL("%s: room %s: potentially visible entry %d outside the set", kWho, room->name, i);
    }
    for (int i = 0; i < room->lightCount; i++)
      if (room->lights[i] < 0 || room->lights[i] >= lightCount)
        FATAL("%s: room %s: light %d outside the set", kWho, room->name, room->lights[i]);
    for (int i = 0; i < room->neighbourRoomCount; i++)
      if (room->neighbourRooms[i] < 0 || room->neighbourRooms[i] >= roomCount)
        FATAL("%s: room %s: neighbouring room %d outside the set", kWho, room->name, room->neighbourRooms[i]);
  }
  for (int i = 0; i < lightCount; i++)
    for (int k = 0; k < lights[i].roomCount; k++)
      if (lights[i].rooms[k] < 0 || lights[i].rooms[k] >= roomCount)
        FATAL("%s: light %s: room %d outside the set", kWho, lights[i].name, lights[i].rooms[k]);
  for (int i = 0; i < breakerCount; i++) {
    const CBreaker& b = breakers[i];
    // A breaker without a room switches only its own parts' presence, whatever render parts they
    // name, so only a roomed breaker's render parts must lie in its room.
    if (b.room < 0) continue;
    for (int k = 0; k < b.partCount; k++) {
      int rp = b.parts[k].renderPart;
      // -1 is allowed and stands for no render part.
      if (rp != -1 && (rp < 0 || rp >= rooms[b.room]->renderPartCount))
        FATAL("%s: breaker %s: render part %d outside its room", kWho, b.name, rp);
    }
  }

  // Breakers sorted by room; each room notes its first.
  std::sort(breakers, breakers + breakerCount, [](const CBreaker& a, const CBreaker& b) { return a.room < b.room; });
  for (int r = 0; r < roomCount; r++) rooms[r]->firstBreaker = -1;
  // Going down from the end leaves the lowest index in place. With breakers sorted to rooms -1, 2,
  // 2, 5, room 2 gets 1 and room 5 gets 3, and a room's other breakers follow its first directly.
  // The sort moves breakers, so an index taken before it no longer holds.
  for (int i = breakerCount - 1; i >= 0; i--)
    if (breakers[i].room >= 0) rooms[breakers[i].room]->firstBreaker = i;

  // Adjacent doorways.
  for (int r = 0; r < roomCount; r++) rooms[r]->adjacentDoorwayCount = 0;
  for (int d = 0; d < doorwayCount; d++) {
    for (int side = 0; side < 2; side++) {
      CRoom* room = rooms[side ? doorways[d].roomB : doorways[d].roomA];
      bool present = false;
      // Within this pass the doorway can only be listed already when both its sides are the same
      // room.
      for (int i = 0; i < room->adjacentDoorwayCount; i++) present |= room->adjacentDoorways[i] == d;
      if (present) continue;
      if (room->adjacentDoorwayCount >= kMaxAdjacentDoorways) FATAL("Too many adjacent doorways in room %s", room->name);
      room->adjacentDoorways[room->adjacentDoorwayCount++] = d;
    }
  }

  // Bounds.
  setBoxEmpty(&bounds);
  for (int r = 0; r < roomCount; r++) {
    CRoom* room = rooms[r];
    // Runs before loadFromStream has read the room meshes' data, so the mesh boxes must already be
    // set by their headers.
    room->computeBounds(brushes, brushCount);
    if (room->renderPartCount + room->collisionPartCount > 0 && !isBoxEmpty(&room->bounds))
      extendBoxByBox(&bounds, &room->bounds);
  }

  // Neighbour lists: doorways name their rooms, rooms their doorways, open rooms each other.
  for (int d = 0; d < doorwayCount; d++) doorways[d].neighbourCount = 0;
  for (int r = 0; r < roomCount; r++) rooms[r]->neighbourCount = 0;
  for (int d = 0; d < doorwayCount; d++) {
    SDoorway& door = doorways[d];
    // Room lists hold rooms and doorways together, so a doorway's index carries the top bit there.
    // A doorway's own list needs no mark, as this loop gives it only rooms.
    int32_t entry = int32_t(uint32_t(d) | kDoorwayBit);
    if (!door.addNeighbour(door.roomA) || !door.addNeighbour(door.roomB) ||
        !rooms[door.roomA]->addNeighbour(entry) || !rooms[door.roomB]->addNeighbour(entry))
      FATAL("%s: doorway %d: more than %d neighbour entries", kWho, d, kMaxNodeNeighbours);
  }
  for (int r = 0; r < roomCount; r++) {
    CRoom* room = rooms[r];
    // A closed room gets no direct links and is joined to others only through its doorways.
    if (!room->open) continue;
    for (int i = 0; i < room->neighbourRoomCount; i++) {
      int other = room->neighbourRooms[i];
      // Both rooms must be open. Only this room's side is added, so the link runs both ways only
      // if the other room also lists this one.
      if (rooms[other]->open && !room->addNeighbour(other))
        FATAL("%s: room %s: more than %d neighbour entries", kWho, room->name, kMaxNodeNeighbours);
    }
  }
  resetParts();
}

// Puts a loaded set back to its starting state and leaves geometry, links and bounds alone.
// linkSet ends with it, so a fresh set and a reset one start alike.
void CPortalSet::resetParts() {
  for (int r = 0; r < roomCount; r++) {
    CRoom* room = rooms[r];
    for (int i = 0; i < room->renderPartCount; i++) room->renderParts[i].flags &= ~kPartHidden;
    for (int i = 0; i < room->collisionPartCount; i++) room->collisionParts[i].flags &= ~kPartHidden;
    room->travelDistance = 0;
  }
  // The light records carry no enabled field, so every light starts switched on.
  for (int i = 0; i < lightCount; i++) lights[i].enabled = 1;
  for (int i = 0; i < breakerCount; i++) breakers[i].reset();
  chunkCounters[0] = chunkCounters[1] = chunkCounters[2] = 0;
  resetPathGraph();
}

// Case is ignored, the first of several equal names wins, and -1 means none.
int CPortalSet::findRoomByName(const char* name) const {
  for (int r = 0; r < roomCount; r++)
    if (strcasecmp(rooms[r]->name, name) == 0) return r;
  return -1;
}

// The index refers to the order after linkSet's sort, so among equal names the breaker with the
// lowest room is found first.
int CPortalSet::findBreakerByName(const char* name) const {
  for (int i = 0; i < breakerCount; i++)
    if (strcasecmp(breakers[i].name, name) == 0) return i;
  return -1;
}

// Only the list of the room looked from is read, so the answer for the opposite direction may
// differ. A room in range sees itself even if its list does not name it.
bool CPortalSet::canRoomSee(int from, int to) const {
  if (from < 0 || from >= roomCount) return false;
  if (from == to) return true;
  if (to < 0) return false;  // a doorway entry names no room
  const CRoom* room = rooms[from];
  // The list also holds doorway entries. Their top bit makes them negative, and since to is not
  // negative here they never match.
  for (int i = 0; i < room->visibleCount; i++)
    if (room->visibleEntries[i] == to) return true;
  return false;
}
