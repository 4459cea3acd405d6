/*
 * Simulates a rectangular pool of water and draws it as one indexed triangle mesh. Loaded values
 * are first repaired or reported, then setup allocates the height fields and vertices from them,
 * and from there process steps the ripples and slides the whole actor between its two heights.
 * Heights are kept around calmHeight rather than zero, so drawing sinks the mesh by that amount.
 * Colours and texture coordinates are worked out only at setup and when a move ends, while vertex
 * heights are copied from the ripple grid at each draw.
 */
#include "core/world/wateractor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/state/actortype.h"
#include "core/state/propexchange.h"
#include "core/state/eventlist.h"
#include "core/state/gamecamera.h"
#include "core/world/orvexset.h"
#include "core/world/water.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"

SActorType gWaterActorType;

namespace {

const SActorTypeRegistration kWaterActorRegistration(&gWaterActorType, "CWaterActor", createActorOf<CWaterActor>,
                                                     kWaterActorLatestVersion, &gOrvexActorType, sizeof(CWaterActor));

// 16-bit indices reach this many vertices.
constexpr int32_t kMaxGridVertices = 65536;
// A move goes a hundredth of the way per "time to move" for every thirtieth of a second: a pool
// floods in the same seconds at any frame rate, and as it always did at 30 frames a second.
constexpr float kMoveSharePerSecond = 0.01f * 30.0f;
// In this view mode renderSecondPass leaves out the refracted layer and draws just the tinted
// surface.
constexpr int kAuraViewA = 2;

// The frames of the surface animation: the whole part of textureClock is the index, so a clock of
// 3.7 shows the fourth entry.
STextureRef gWaterTextures[kWaterTextureCount] = {
    {13, 0, "water00.tif"}, {13, 0, "water01.tif"}, {13, 0, "water02.tif"}, {13, 0, "water03.tif"},
    {13, 0, "water04.tif"}, {13, 0, "water05.tif"}, {13, 0, "water06.tif"}, {13, 0, "water07.tif"},
    {13, 0, "water08.tif"}, {13, 0, "water09.tif"}, {13, 0, "water10.tif"}, {13, 0, "water11.tif"},
    {13, 0, "water12.tif"}, {13, 0, "water13.tif"}, {13, 0, "water14.tif"}, {13, 0, "water15.tif"}};

// An event text: a longer one in the data is cut to the field rather than refused.
void exchangeEventText(char (&text)[100], const char* key) {
  if (!isExchangeLoading()) {
    exchangeString(text, key);
    return;
  }
  char longer[1024];
  exchangeString(longer, key);
  // The scan stops at 99 characters, which leaves the last byte for the terminator: a text of 150
  // characters keeps its first 99.
  const size_t length = strnlen(longer, sizeof text - 1);
  memcpy(text, longer, length);
  text[length] = 0;
}

// The memory comes from malloc, so it starts unset, no constructors run, and it must go back
// through free, as freeGrids does. Use it for plain data only.
template <class T>
T* allocArray(int32_t count) {
  auto* p = static_cast<T*>(malloc(size_t(count) * sizeof(T)));
  if (!p) FATAL("Out of memory allocating water");
  return p;
}

// The heights are data too: past the world's reach the ripple step's sums leave the floats.
constexpr float kMaxWaterHeight = 99999.0f;
constexpr float kDefaultWaterCalmHeight = 128.0f;
constexpr float kDefaultWaterRandomHeight = 0.25f;
// The ripple step is stable while 0.01 x speed^2 x 0.01 / calm^2 stays at or below a half; past it
// every ripple grows without end. A speed past that is held to 70 x calm (0.49).
constexpr float kMaxWaveShare = 0.5f;
constexpr float kHeldSpeedPerCalm = 70.0f;

const char* waterSourceName() { return gExchangeSource ? gExchangeSource : "(no file)"; }

// What a pool read from a file must hold for its ripples to stay numbers. Setup refuses a grid it
// cannot build and a calm height of 0; the line here says which file and value that was.
void checkLoadedWater(CWaterActor* w) {
  const char* who = w->name;
  // A side may reach just half the vertex limit because the other side has at least two: 32768 x 2
  // is exactly 65536.
  const auto badSide = [](int32_t n) { return n < 2 || n > kMaxGridVertices / 2; };
  if (badSide(w->gridX))
    debugPrintf("%s: maxWaterX of CWaterActor \"%s\" cannot take \"%d\": a side has 2 to %d vertices\n", waterSourceName(),
                who, w->gridX, kMaxGridVertices / 2);
  if (badSide(w->gridZ))
    debugPrintf("%s: maxWaterZ of CWaterActor \"%s\" cannot take \"%d\": a side has 2 to %d vertices\n", waterSourceName(),
                who, w->gridZ, kMaxGridVertices / 2);
  // Tested only when both sides pass alone, so one bad side is not reported twice. 256 x 256 just
  // fits; 300 x 300 makes 90000 and is reported.
  if (!badSide(w->gridX) && !badSide(w->gridZ) && int64_t(w->gridX) * w->gridZ > kMaxGridVertices)
    debugPrintf("%s: maxWaterX and maxWaterZ of CWaterActor \"%s\" cannot take \"%d\" and \"%d\": a grid holds %d "
                "vertices\n",
                waterSourceName(), who, w->gridX, w->gridZ, kMaxGridVertices);
  if (w->calmHeight == 0.0f) {
    // Zero is reported but left in place, so that setup then refuses the actor.
    debugPrintf("%s: calmH of CWaterActor \"%s\" cannot take \"0\": the ripples divide by it\n", waterSourceName(), who);
  } else if (!(std::fabs(w->calmHeight) <= kMaxWaterHeight)) {
    debugPrintf("%s: calmH of CWaterActor \"%s\" cannot take \"%g\": beyond %g, %g is used\n", waterSourceName(), who,
                double(w->calmHeight), double(kMaxWaterHeight), double(kDefaultWaterCalmHeight));
    w->calmHeight = kDefaultWaterCalmHeight;
  }
  // The comparison is negated so that a value that is not a number fails it too and gets the
  // default; the other range checks here are written the same way.
  if (!(std::fabs(w->initialRandomHeight) <= kMaxWaterHeight)) {
    debugPrintf("%s: initRandDH of CWaterActor \"%s\" cannot take \"%g\": beyond %g, %g is used\n", waterSourceName(), who,
                double(w->initialRandomHeight), double(kMaxWaterHeight), double(kDefaultWaterRandomHeight));
    w->initialRandomHeight = kDefaultWaterRandomHeight;
  }
  // Outside 0..1 a ripple grows, or turns over every frame, and grows.
  if (!(w->dampen >= 0.0f && w->dampen <= 1.0f)) {
    debugPrintf("%s: dampen of CWaterActor \"%s\" cannot take \"%g\": outside 0 to 1, 1 is used\n", waterSourceName(), who,
                double(w->dampen));
    w->dampen = 1.0f;
  }
  // This follows the calm height repair because the limit on speed depends on the height that will
  // really be used.
  if (w->calmHeight != 0.0f) {
    // With calm height 128, a speed of 400 gives about 0.001 and passes, while 10000 gives about
    // 0.61 and is held to 70 x 128 = 8960.
    const double share = 0.0001 * double(w->waveSpeed) * double(w->waveSpeed) /
                         (double(w->calmHeight) * double(w->calmHeight));
    if (!(share <= kMaxWaveShare)) {
      const float held = kHeldSpeedPerCalm * std::fabs(w->calmHeight);
      debugPrintf("%s: waterV of CWaterActor \"%s\" cannot take \"%g\" with calmH \"%g\": the ripples would grow "
                  "without end, %g is used\n",
                  waterSourceName(), who, double(w->waveSpeed), double(w->calmHeight), double(held));
      w->waveSpeed = held;
    }
  }
}

}  // namespace

CWaterActor::CWaterActor() : COrvexActor(&gWaterActorType) {
  drawable = 0;
  alwaysDraw = 1;  // drawn in the second pass only
}

CWaterActor::~CWaterActor() { freeGrids(); }

// The surface never reports a hit, so a query asked here passes through the water.
bool CWaterActor::hitTest(CCollisionInfo*) { return false; }

// Clearing the pointers and counts lets setup and the destructor both call this in any order, and
// makes process and drawing stop at their null tests until new grids exist.
void CWaterActor::freeGrids() {
  for (void* p : {static_cast<void*>(current), static_cast<void*>(previous), static_cast<void*>(beforePrevious),
                  static_cast<void*>(vertices), static_cast<void*>(refractionVertices), static_cast<void*>(indices)})
    free(p);
  current = previous = beforePrevious = nullptr;
  vertices = refractionVertices = nullptr;
  indices = nullptr;
  vertexCount = triangleCount = allocatedX = allocatedZ = 0;
}

void CWaterActor::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const int32_t version = gWaterActorType.loadVersionValue;
  if (isExchangeLoading() && version < 8) FATAL("Legacy CWaterActor version %d not supported", version);
  exchangeVector(&size, "size");
  exchangeFloat(&opacity, "opacity");
  exchangeInt(&gridX, "maxWaterX");
  exchangeInt(&gridZ, "maxWaterZ");
  exchangeFloat(&dampen, "dampen");
  exchangeFloat(&waveSpeed, "waterV");
  exchangeFloat(&calmHeight, "calmH");
  exchangeFloat(&initialRandomHeight, "initRandDH");
  // Fields newer than the loaded version are not read and keep what the object already holds,
  // which for a new actor is the initial values in the class.
  if (version > 8) exchangeFloat(&textureScale, "tileScale");
  if (version > 10) {
    exchangeInt(&refractive, "isRefractive");
    exchangeInt(&colour[0], "waterR");
    exchangeInt(&colour[1], "waterG");
    exchangeInt(&colour[2], "waterB");
  }
  if (version >= 12) {
    exchangeFloat(&heightDelta, "heightDelta");
    exchangeFloat(&timeToMoveUp, "timeToMoveUp");
    exchangeFloat(&timeToMoveDown, "timeToMoveDown");
    exchangeEventText(moveUpEvent, "moveUpEvent");
    exchangeEventText(moveDownEvent, "moveDownEvent");
    exchangeFloat(&param, "param");
    exchangeInt(&state, "state");
  }
  if (isExchangeLoading()) checkLoadedWater(this);
}

bool CWaterActor::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  // The placed height belongs to the starting param, so the low end is worked back from it: at y
  // 100 with heightDelta 40 and param 0.25 the base is 90, and process arrives at 100 again.
  baseHeight = position.y - heightDelta * param;
  // A grid needs two vertices a side, 16-bit indices and a calm height to divide by.
  if (gridX < 2 || gridZ < 2 || int64_t(gridX) * gridZ > kMaxGridVertices || calmHeight == 0.0f) {
    // The product in the test above is taken in 64 bits because the sides have no upper limit of
    // their own there: 65536 x 65536 does not fit in 32.
    snprintf(errorText, 256, "CWaterActor::setup - bad water grid %d x %d, calm height %g", gridX, gridZ,
             double(calmHeight));
    return false;
  }
  freeGrids();
  const int32_t count = gridX * gridZ;
  current = allocArray<float>(count);
  previous = allocArray<float>(count);
  beforePrevious = allocArray<float>(count);
  vertices = allocArray<SDX8LVertex>(count);
  if (refractive) refractionVertices = allocArray<SDX8LVertex>(count);
  // Each cell takes two triangles: an 8 x 8 grid has 49 cells, so 294 indices.
  const int32_t indexCount = (gridX - 1) * (gridZ - 1) * 6;
  indices = allocArray<uint16_t>(indexCount);
  vertexCount = count;
  // Later loops use these copies, so a change to gridX or gridZ cannot run past the arrays before
  // the next setup.
  allocatedX = gridX;
  allocatedZ = gridZ;

  for (int i = 0; i < count; i++) current[i] = previous[i] = beforePrevious[i] = calmHeight;
  if (initialRandomHeight != 0.0f)
    for (int z = 1; z < gridZ - 1; z++)
      for (int x = 1; x < gridX - 1; x++) {
        // All three fields get the same value, so the ripples start from standstill. The border is
        // skipped and stays at calm height, since process never steps it either.
        const int i = z * gridX + x;
        current[i] = previous[i] = beforePrevious[i] =
            randomFloat(calmHeight - initialRandomHeight, calmHeight + initialRandomHeight);
      }

  int n = 0;
  for (int i = 0; i < gridZ - 1; i++)
    for (int j = 0; j < gridX - 1; j++) {
      // With 8 vertices a row the first cell gives 0, 8, 9 and 0, 9, 1. The vertex limit keeps the
      // largest index at 65535.
      const int a = j + i * gridX, b = j + (i + 1) * gridX;
      const int quad[6] = {a, b, b + 1, a, b + 1, a + 1};
      for (int k : quad) indices[n++] = uint16_t(k);
    }
  triangleCount = n / 3;

  cellSizeX = size.x / float(gridX - 1);
  cellSizeZ = size.z / float(gridZ - 1);
  const float h = size.x > size.z ? size.x : size.z;
  // Keeps texture coordinates within 8 either side of the centre: a 256-wide pool at scale 8 would
  // reach 16, so its scale becomes 16.
  if (h * 0.5f / textureScale > 8.0f) textureScale = 0.125f * h * 0.5f;
  const CBoundingBox3D box{{-size.x / 2, -0.1f, -size.z / 2}, {size.x / 2, size.y + 0.1f, size.z / 2}};
  setBounds(&box);
  for (STextureRef& t : gWaterTextures) setTexture(&t, 0);
  // Comes last because it reads the heights, cell sizes and texture scale settled above.
  buildVertices();
  return true;
}

void CWaterActor::buildVertices() {
  if (!vertices) return;
  // The opacity comes from data: anything outside 0..1 (or not a number) is held to it.
  const float shown = opacity > 1.0f ? 1.0f : opacity >= 0.0f ? opacity : 0.0f;
  const uint32_t alpha = uint32_t(shown * 255.0f);
  for (int i = 0; i < allocatedZ; i++)
    for (int j = 0; j < allocatedX; j++) {
      const int k = i * allocatedX + j;
      const float lx = float(j) * cellSizeX - size.x / 2, lz = float(i) * cellSizeZ - size.z / 2;
      CVector world;
      matrix.transform(world, CVector(lx, 0, lz));
      world.addInPlace(position);
      const uint32_t light = gOrvexSet.getLightColourAtPoint(world);
      uint32_t rgb = 0;
      for (int c = 0; c < 3; c++) {
        // Red, green and blue are each scaled by the pool's colour: light 200 with colour 128
        // gives 100.
        const uint32_t channel = light >> (16 - 8 * c) & 0xFF;
        rgb |= (channel * uint32_t(colour[c]) / 255u & 0xFF) << (16 - 8 * c);
      }
      SDX8LVertex& v = vertices[k];
      v = SDX8LVertex{lx, current[k], lz, 0, alpha << 24 | rgb, 0, lx / textureScale, lz / textureScale};
      if (refractionVertices) {
        refractionVertices[k] = v;
        // White and opaque, because the pool's tint and opacity belong to the layer drawn over
        // this one.
        refractionVertices[k].colour = 0xFFFFFFFFu;
      }
    }
}

void CWaterActor::process(float timeStep) {
  // While this holds, ripples, animation, events and movement all stand still. renderSecondPass
  // stamps the frame when the box is visible.
  if (!wasProcessedRecently() || !current) return;
  textureClock += 16.0f * timeStep;
  // One subtraction is made, so a very long step can leave the clock at 16 or more;
  // renderSecondPass then shows frame 0.
  if (textureClock > 15.99999f) textureClock -= 16.0f;

  const int count = allocatedX * allocatedZ;
  // The oldest field must be filled first, or the heights of two steps ago would be lost.
  memcpy(beforePrevious, previous, size_t(count) * sizeof(float));
  memcpy(previous, current, size_t(count) * sizeof(float));
  const float c = 0.01f * waveSpeed * waveSpeed * 0.01f / (calmHeight * calmHeight);
  const float d = 2.0f - 4.0f * c;
  for (int z = 1; z < allocatedZ - 1; z++)
    for (int x = 1; x < allocatedX - 1; x++) {
      const int i = z * allocatedX + x;
      // Neighbours come from previous because current is already overwritten to the left and in
      // the row before. The cell's own current value is still the old one when read.
      current[i] = c * (previous[i - 1] + previous[i + 1] + previous[i - allocatedX] + previous[i + allocatedX]) +
                   d * current[i] - beforePrevious[i];
    }
  // Only the distance from calm shrinks: at dampen 0.9 a height of 130 around 128 becomes 129.8.
  for (int i = 0; i < count; i++) current[i] = calmHeight + (current[i] - calmHeight) * dampen;

  if (gEventList.evaluateCondition(moveUpEvent)) state = kMovingUp;
  // Tested second, so moving down wins when both conditions hold.
  if (gEventList.evaluateCondition(moveDownEvent)) state = kMovingDown;
  switch (state) {
    case kDown:
      // A resting state overrides param, so a loaded param in between counts only together with a
      // moving state.
      param = 0.0f;
      break;
    case kMovingUp:
      // With timeToMoveUp at 3 param gains 0.1 a second, a full rise in ten seconds.
      param += kMoveSharePerSecond * timeStep / timeToMoveUp;
      if (param > 1.0f) {
        param = 1.0f;
        state = kUp;
        buildVertices();
      }
      break;
    case kUp:
      param = 1.0f;
      break;
    case kMovingDown:
      // A move turned round midway carries on from where it was: from 0.6 with timeToMoveDown at 2
      // it takes four seconds.
      param -= kMoveSharePerSecond * timeStep / timeToMoveDown;
      if (param < 0.0f) {
        param = 0.0f;
        state = kDown;
        buildVertices();
      }
      break;
    default:
      FATAL("CWaterActor::process - Bad state");
  }
  // A negative heightDelta makes the "up" end the lower one. The bounds follow after the position
  // has changed.
  position.y = heightDelta * param + baseHeight;
  updateBoundsCentre();
}

int CWaterActor::renderSecondPass() {
  if (gOrvexSet.isRenderingToTexture()) return 0;
  const int frame = textureClock >= 0.0f && textureClock < 16.0f ? int(textureClock) : 0;
  pushTransform();
  // The box is in the actor's own space, so the test needs the transform pushed around it.
  if (CMini3D::isBoxVisible(&localBoxMin.x, &localBoxMax.x)) stampFrame();
  popTransform();
  if (!wasProcessedRecently()) return 0;
  if (!vertices) return 1;

  const bool refract = refractive && refractionVertices && getViewMode() != kAuraViewA;
  if (refract) gOrvexSet.applyCameraToBackBuffer();
  pushTransform();
  // A vertex at calm height lands on the actor's position, whatever calmHeight is.
  const CVector sink(0, -calmHeight, 0);
  CMini3D::pushTranslation(&sink);
  for (int i = 0; i < vertexCount; i++) {
    vertices[i].y = current[i];
    if (!refract) continue;
    SDX8LVertex& r = refractionVertices[i];
    r.y = current[i];
    // The texture point is projected from the calm surface while the mesh is drawn at its rippled
    // height; that difference is what bends the picture.
    const CVector rest(r.x, calmHeight, r.z);
    SVertexClip p;
    CMini3D::projectPoint(&rest, &p);
    r.u = r.v = 0.5f;
    if (!(p.clipFlags & kClipNear)) {
      // Maps -1..1 on screen to 0..1 in the texture, with v running downwards: 0.5 across and 0.5
      // up gives u 0.75, v 0.25. A point clipped by the near plane keeps the middle instead.
      r.u = 0.5f + 0.5f * p.x * p.rz;
      r.v = 0.5f - 0.5f * p.y * p.rz;
    }
    // Points off the screen have no picture behind them, so they are held to its edge.
    if (p.clipFlags & kClipRight) r.u = 1.0f;
    if (p.clipFlags & kClipLeft) r.u = 0.0f;
    if (p.clipFlags & kClipTop) r.v = 0.0f;
    if (p.clipFlags & kClipBottom) r.v = 1.0f;
  }
  if (refract) {
    // No texture is set here: this layer uses the one in place since applyCameraToBackBuffer, so
    // the water frame must not be set before it.
    CMini3D::disableAlphaBlend();
    setTextureAddressMode(3, 0);
    CMini3D::polyList(refractionVertices, vertexCount, indices, triangleCount);
  }
  setTexture(&gWaterTextures[frame], 0);
  if (opacity < 1.0f) CMini3D::enableAlphaBlend();
  setTextureAddressMode(0, 0);
  CMini3D::polyList(vertices, vertexCount, indices, triangleCount);
  CMini3D::popTranslation();
  popTransform();
  return 1;
}
