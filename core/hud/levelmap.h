// The level map: a side view of the level drawn as one wide picture in two halves, with the
// calibration from the level's "<mission>_map.inf" file that ties the picture to the world, a
// grid of exploration cells recording where the hero has been (with a checkpoint copy for the
// quick save), the current objective markers, the view the map screen and the HUD's mini-map
// draw from, and the map screen's looping scroll sounds. The world's x runs across the picture
// and its y up the picture.
#pragma once

#include <cstdint>

#include "core/state/chudtimer.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

class CInStream;
class COrvexActor;

constexpr int kMapColumns = 30;
constexpr int kMapRows = 16;
constexpr int kMaxMapObjectives = 20;
constexpr int kMapScrollSounds = 6;  // x forward, y forward, zoom in, x reverse, y reverse, zoom out
constexpr int kMapLegendEntries = 9;

// A cell byte: the current state in the low four bits, the checkpoint copy in the high four.
enum EMapCellState : uint8_t {
  kMapCellBlank = 0,       // unexplored and not revealable: a checkpoint restored from an empty copy
  kMapCellVisited = 1,     // the hero's own cell: drawn in full
  kMapCellSeen = 2,        // next to a visited cell, or revealed: drawn dimmed
  kMapCellUnexplored = 3,  // drawn black
};
constexpr uint8_t kMapCellStateMask = 0x0F;
constexpr int kMapCheckpointShift = 4;

// The calibration a level's map file gives, with the defaults a missing line leaves.
struct SMapCalibration {
  float pixxMin = 9.0f;
  float pixyMin = 154.0f;
  float pixxMax = 971.0f;
  float pixyMax = 468.0f;
  float worldXMax = 854.0f;
  float worldYMax = 278.0f;
  float xMaxRez = 1024.0f;
  float yMaxRez = 512.0f;
  float baseTextureSize = 512.0f;
  int32_t negativeLegoX = 0;
  int32_t legoX = 27 + 2;
  int32_t legoY = 10 + 2;
};

// A legend icon's texture rectangle in "MapLegend.tif".
struct SMapIconRect {
  float left, top, right, bottom;
};

class CLevelMap {
 public:
  CLevelMap();
  ~CLevelMap() {}

  // Loads the current mission's map (at each level start): pictures, calibration, every cell
  // unexplored again (the checkpoint copies stay), no objectives, the view on the hero.
  void load();
  // Reads the map file's lines into the calibration; what a line does not give keeps its value.
  // A value under its own key that cannot be used is named in the debug log with the file's name.
  void readCalibration(CInStream* stream, const char* fileName = nullptr);
  // Centres the view on the hero at zoom 1, stops the speeds and restarts the map's ramps.
  void resetView();
  // Binds (and so loads) the two halves and the map's shared pictures.
  void cacheTextures();
  // The hero at the world position: its cell becomes visited and the cells around it seen.
  void explore(const CVector& position);
  // The hero's step of a frame: explores where it is and, after a move of a few cells (a long
  // frame), the cells on the way from where the last step left it, so that the map a run leaves
  // does not depend on the frame rate. A longer jump (a warp) explores only where it lands.
  void exploreTrail(const CVector& position);
  // Collects the objective markers again, in the set's list order.
  void updateObjectives();
  // Every unexplored cell becomes seen.
  void revealAll();
  void saveCheckpoint();
  void restoreCheckpoint();
  void clearCheckpoint();
  void stopSounds();

  // The HUD's step before the mini-map: the ramps, the view on the hero at zoom 0.7, exploring.
  void animate();
  // The map screen's step: input, ramps, the view's movement and the scroll sounds.
  void update();
  // The map around the view into render texture 1; nothing without a hero.
  void renderMiniMap();
  // The map screen: panels, legend, keys, doors, hints, objectives and the map in the middle.
  void draw();

  // The steps of update, which the screen also offers one by one.
  void readInput();
  void stepTimers();
  void moveView();
  void playScrollSounds();
  // The map screen's panels, legend, keys, doors, hints and objectives.
  void drawPanels();

  uint8_t cellState(int column, int row) const { return uint8_t(cells[column][row] & kMapCellStateMask); }

  // The sentence for an objective marker's name.
  static const char* objectiveText(const char* markerName);
  static const char* legendName(int entry);
  static SMapIconRect legendIcon(int entry);

  STextureRef leftHalf = {13, 0, ""};
  STextureRef rightHalf = {13, 0, ""};
  float viewX = 0.0f;  // 0 left end .. 1 right end
  float viewY = 0.0f;  // 0 bottom .. 1 top
  float zoom = 1.0f;   // 0 whole map .. 0.7
  float scrollX = 0.0f;
  float scrollY = 0.0f;
  float zoomSpeed = 0.0f;
  float pixxMin, pixyMin, pixxMax, pixyMax;  // the map area in picture pixels, y down the picture
  float xMaxRez, yMaxRez;                    // the picture's size, both halves together
  float baseTextureSize;
  float worldXMax, worldYMax;  // the world extent the map area covers, from world 0
  uint32_t scrollSounds[kMapScrollSounds] = {};
  uint8_t cells[kMapColumns][kMapRows];  // column-major: column along x, row up y
  int32_t negativeLegoX = 0;             // columns and rows below world 0
  int32_t negativeLegoY = 0;
  int32_t legoX, legoY;  // cell counts from the file plus 2
  int32_t objectiveCount = 0;
  COrvexActor* objectives[kMaxMapObjectives] = {};
  // Where exploreTrail last explored; none after a level load or a checkpoint restore.
  CVector trailFrom{0.0f, 0.0f, 0.0f};
  int32_t trailValid = 0;

  // The ramps are built before the view: construction restarts them.
  CHUDTimer clock = *CHUDTimer{}.set(0.0f, 10000.0f, 1.0f, CHUDTimer::kLoop);  // the map's frame time
  CHUDTimer pulse = *CHUDTimer{}.set(0.0f, 1.0f, 1.0f, CHUDTimer::kLoop);      // the markers' pulse
  CHUDTimer blink = *CHUDTimer{}.set(0.0f, 1.0f, 1.0f, CHUDTimer::kPingPong);  // the blink of new objectives
  float pulseValue = 0.0f;
  int32_t newObjectives = 0;
  int32_t drawnByHud = 0;
  int32_t zoomReset = 1;

  STextureRef circuitTexture = {13, 0, "CircuitG2.tif"};
  STextureRef borderFadeTexture = {13, 0, "BorderFade.tif"};
  STextureRef kioskTexture = {13, 0, "mapKiosk.tif"};
  STextureRef legendTexture = {13, 0, "MapLegend.tif"};
  STextureRef borderFadeInvTexture = {13, 0, "BorderFadeInv.tif"};
  STextureRef heroIconTexture = {13, 0, "mapHeroIcon.tif"};
  STextureRef heroIconPulseTexture = {13, 0, "mapHeroIconPulse.tif"};

 private:
  void setCalibration(const SMapCalibration& c);
};

// Loaded at each level start and stepped by the HUD and the map screen, on the game thread; not
// thread-safe.
extern CLevelMap gLevelMap;
