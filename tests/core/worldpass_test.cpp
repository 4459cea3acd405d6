// One world pass of the started demo set through a recording render table: the steps reach the
// renderer in their fixed order (sky, rooms, splashes, actors, projected lights, translucent
// rooms, water, stars and fog, weather, post effect, the actors' last pass), every material's
// buckets under their shading types, and each drawing routine hands the drawing state back as it
// found it. The set has no mirror, and no gore, reticle or effects are live: those steps hand the
// renderer nothing here.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "calllog.h"
#include "core/game/game.h"
#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "core/fx/effects.h"
#include "core/fx/gore.h"
#include "core/game/framedraw.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "core/world/water.h"
#include "core/world/weather.h"
#include "drawfixture.h"
#include "engine/base/settings.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/math/random.h"
#include "engine/render/hdr.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "renderentry.h"
#include "scenefixture.h"

namespace {

std::map<int, std::string> gTextureNames;
int gNextHandle = 0;

void note(const std::string& event) {
  calllog::flushDraws();
  calllog::gLog += event + " ";
}

int createTexture(const STextureEntry* entry, int) {
  std::string name = entry->name;
  name = name.substr(0, name.find('.'));
  for (char& c : name) c = char(toupper(static_cast<unsigned char>(c)));
  gTextureNames[++gNextHandle] = name;
  return gNextHandle;
}

// The renderer as the world pass sees it: textures by name and stage, scene and render-texture
// brackets, clears, the point light of splashes and the projection of projected lights.
void recordingRenderer() {
  calllog::start();
  gRenderApi.APIDLLcreateTexture = createTexture;
  gRenderApi.APIDLLsetTexture = [](int handle, int stage) {
    note("t" + std::to_string(stage) + ":" + gTextureNames[handle]);
    return 1;
  };
  gRenderApi.APIDLLbeginScene = [] { return note("begin"), 1; };
  gRenderApi.APIDLLendScene = [] { return note("end"), 1; };
  gRenderApi.APIDLLclear = [](int flags, uint32_t) { return note("clear" + std::to_string(flags)), 1; };
  gRenderApi.APIDLLsetShaderLight = [](const float*, float, uint32_t) { return note("point"), 1; };
  gRenderApi.APIDLLsetTextureProjection = [](const float*, float, float) { return note("proj"), 1; };
  gRenderApi.APIDLLbeginRenderTexture = [](int target) { return note("rt" + std::to_string(target)), 1; };
  gRenderApi.APIDLLendRenderTexture = [] { return note("rtEnd"), 1; };
  gRenderApi.APIDLLdrawToRenderTexture = [](int) { return note("backBuffer"), 1; };
  gRenderApi.APIDLLsetFog = [](float, float, float, float, float) { return 1; };
  gRenderApi.APIDLLsetTextureAddress = [](int mode, int stage) {
    if (mode == 3 && stage == 0) note("a3");  // wrapped off: the water grid and the fog particles
    return 1;
  };
}

// Abstract classes of the test's own names, registered once per test program.
SActorType* worldPassType(const char* name) {
  if (SActorType* known = findActorType(name)) return known;
  static std::deque<SActorType> types;
  return registerActorType(&types.emplace_back(), name, nullptr, nullptr, 1, &gOrvexActorType, 0);
}

// An actor in the yard that notes each of its draw slots.
class CRecorderActor : public COrvexActor {
 public:
  explicit CRecorderActor(const CVector& at, const char* type = "CWorldPassRecorder") : type_(worldPassType(type)) {
    CBoundingBox3D box{{-1, -1, -1}, {1, 1, 1}};
    setBounds(&box);
    position = at;
    updateMatrix();
    drawable = alwaysDraw = 1;
    gPortalSet.linkActor(this);
  }
  ~CRecorderActor() override { unlinkFromSet(); }
  SActorType* getActorType() override { return type_; }
  bool isVisible() override { return true; }
  int render() override { return note("actor"), 1; }
  int renderSecondPass() override { return note("actor2"), 1; }
  int renderThirdPass() override { return note("actor3"), 1; }

 private:
  SActorType* type_;
};

// A recorder of its own class whose first slot also draws one quad: two triangles, four vertices.
class CQuadActor : public CRecorderActor {
 public:
  explicit CQuadActor(const CVector& at) : CRecorderActor(at, "CWorldPassQuad") {}
  int render() override {
    SDX8LVertex quad[4];
    setQuadCorners(quad, SDX8LVertex{position.x, position.y, position.z, 0, 0xFFFFFFFFu, 0, 0, 0},
                   {-1, 1, 1, -1}, {0, 1, 1, 0});
    CMini3D::polyList(quad, 4, kQuadIndices, 2);
    return CRecorderActor::render();
  }
};

// The drawing state the routines must hand back.
struct SDrawState {
  int shading, lighting, blend, alphaBlend, fog, zMode, stack;
  bool operator==(const SDrawState&) const = default;
};
SDrawState drawState() {
  return {CMini3D::shadingType, CMini3D::lighting, CMini3D::destBlendMode, CMini3D::alphaBlend,
          CMini3D::fog,         CMini3D::zMode,    CMini3D::stackDepth};
}
std::ostream& operator<<(std::ostream& out, const SDrawState& s) {
  return out << "shading " << s.shading << " lighting " << s.lighting << " blend " << s.blend << " alphaBlend "
             << s.alphaBlend << " fog " << s.fog << " z " << s.zMode << " stack " << s.stack;
}

class WorldPass : public ::testing::Test {
 protected:
  void SetUp() override {
    drawfixture::startWithWhiteTexture();
    gTextureNames.clear();
    gNextHandle = 0;
    recordingRenderer();
    setfix::loadSet(tools::makeDemoSet());
    seedRandom(5);
    gPortalSet.frustumOnly = 0;
    gOrvexSet.startScene();
    gOrvexSet.clearFrameLights();
    CGore::reset();
    resetEffects();
    // From the yard looking back along the row: the open yard (sky, stars, water), the store
    // (its projector) and the hall.
    gOrvexSet.setViewport(0, 0, 320, 240);
    lookFrom(CVector(57, 4, 12));
  }
  void lookFrom(const CVector& eye) {
    eye_ = eye;
    const CEulerAngles angles{0.1f, -1.5707964f, 0};
    gOrvexSet.setCamera(eye_, angles, 18.0f, &eye_);
    gPortalSet.computeRoomDistances(eye_);
    gPortalSet.updateActiveRooms();
  }
  std::string renderOnce() {
    calllog::gLog = " ";
    gOrvexSet.render();
    return calllog::text();
  }
  void TearDown() override {
    gWeather.freeMemory();
    gWeather = CWeather();
    gWeatherState = SWeatherState();
    gOrvexSet.endScene();
    gPortalSet.freeMemory();
    gPortalSet.frustumOnly = 0;
    gOrvexSet.clearFrameLights();
  }

  // The frame's lights: a splash in the yard and the store's grille made a projector.
  void addLights() {
    CPortalLight& grille = gPortalSet.lights[4];
    ASSERT_STREQ(grille.name, "grilleSpot");
    grille.projector = 1;
    snprintf(grille.projectorTexture.name, sizeof grille.projectorTexture.name, "%s", "GRILLE.TIF");
    gOrvexSet.beginFrameLights();
    ASSERT_EQ(gOrvexSet.directionalLightCount, 1);
    gOrvexSet.addDynamicLight(CVector(50, 1, 10), 5, 0xFF8040, 0, 0, 1);
    ASSERT_EQ(gOrvexSet.dynamicLightCount, 1);
  }

  CRenderEntryScope renderer_;
  setfix::SceneFiles files_;
  CVector eye_;
};

// Where each landmark first appears after the previous one; -1 when it does not.
std::vector<long> landmarks(const std::string& log, const std::vector<std::string>& marks) {
  std::vector<long> at;
  size_t from = 0;
  for (const std::string& m : marks) {
    const size_t found = log.find(" " + m + " ", from == 0 ? 0 : from - 1);
    at.push_back(found == std::string::npos ? -1 : long(found));
    if (found != std::string::npos) from = found + 1;
  }
  return at;
}

TEST_F(WorldPass, OneRenderDrawsTheStepsInOrder) {
  addLights();
  CRecorderActor actor(CVector(50, 1, 8));
  const std::string log = renderOnce();
  SCOPED_TRACE(log);
  // The steps in order, each by what it hands the renderer first.
  const std::vector<std::string> steps = {
      "begin",          // the scene
      "clear2",         // the depth buffer
      "t0:STARS_2",     // the game's sky backdrop: stars, planet and moons, haze
      "t0:PLANET02",
      "t0:STARS_HAZE_DIAGONAL",
      "t3:YARDLIGHT",   // the rooms, room by room with their light textures
      "point",          // the splash of the light in the yard
      "s10",            //   under the point-light shading
      "actor",          // actors, slot 4
      "actor2",         //   and slot 5
      "t0:GRILLE",      // the grille's texture, then its projection onto the store
      "proj",
      "t0:GLASS",       // the translucent pane
      "a3",             // the water grid
      "t0:MOONFACE",    // stars and fog: the moon again, the stars, the fog particles
      "t0:VOLFOG",
      "a3",
      "rt0",            // the post effect renders into a texture
      "actor3",         // the actors' last pass
  };
  const std::vector<long> at = landmarks(log, steps);
  for (size_t i = 0; i < steps.size(); i++) EXPECT_GE(at[i], 0) << steps[i];
  for (size_t i = 1; i < steps.size(); i++) EXPECT_GT(at[i], at[i - 1]) << steps[i];
  // The frame's lights are used up.
  EXPECT_EQ(gOrvexSet.dynamicLightCount, 0);
}

// While the overlay shows page 2, each class gets what its actors drew, the rooms they stood in
// and the first of them (the farthest actor's, drawn first); on other pages nothing is kept.
TEST_F(WorldPass, PageTwoCountsWhatEachClassDrew) {
  CQuadActor inYard(CVector(50, 1, 8)), inStore(CVector(25, 1, 10)), besideIt(CVector(51, 1, 10));
  CRecorderActor blank(CVector(52, 1, 8));
  ASSERT_NE(inYard.room, inStore.room);
  ASSERT_EQ(inYard.room, besideIt.room);
  gGame.overlayPage = 2;
  renderOnce();
  const SClassDrawStat* listed[kMaxClassDrawStats];
  ASSERT_EQ(listedClassStats(listed), 1);  // the recorder drew nothing
  const SClassDrawStat& quads = *listed[0];
  EXPECT_STREQ(quads.className, "CWorldPassQuad");
  EXPECT_EQ(quads.count.polygons, 6);
  EXPECT_EQ(quads.count.vertices, 12);
  EXPECT_EQ(quads.rooms, 2);
  EXPECT_STREQ(quads.room, gPortalSet.rooms[inStore.room]->name);
  EXPECT_EQ(gClassDrawStats.count, 2);
  // Another page: the table is left as it was.
  gGame.overlayPage = 0;
  renderOnce();
  EXPECT_EQ(quads.count.polygons, 6);
  EXPECT_EQ(quads.count.vertices, 12);
  // A new scene starts a new table.
  gOrvexSet.startScene();
  EXPECT_EQ(gClassDrawStats.count, 0);
}

TEST_F(WorldPass, RainFallsAfterTheFogAndHidesTheStars) {
  for (const char* name : {"RAINDRP1", "SNOWFLKE", "LBOLT"}) drawfixture::writeSolidTexture(name, 0xFFFFFFFFu);
  gWeather.setType(CWeather::kRain);
  CRecorderActor actor(CVector(50, 1, 8));
  const std::string log = renderOnce();
  const std::vector<std::string> steps = {"t0:GLASS", "a3", "t0:VOLFOG", "t0:RAINDRP1", "rt0", "actor3"};
  const std::vector<long> at = landmarks(log, steps);
  for (size_t i = 0; i < steps.size(); i++) EXPECT_GE(at[i], 0) << steps[i] << "\n" << log;
  for (size_t i = 1; i < steps.size(); i++) EXPECT_GT(at[i], at[i - 1]) << steps[i] << "\n" << log;
  // Under weather no moon and no stars follow the water.
  EXPECT_EQ(log.find(" t0:MOONFACE ", size_t(at[0])), std::string::npos) << log;
}

TEST_F(WorldPass, EveryMaterialsBucketsUnderTheirShadingTypes) {
  // From the store's far end looking back into the hall: every kind of part but the pane in view.
  lookFrom(CVector(39, 5, 10));
  const std::string log = renderOnce();
  // Stone: the floors and the crates as lists room by room (9), the hall's lamp placed (0), the
  // vent (32), the bulb unlit and placed. Plaster is bumped: the hall's far wall in the second list
  // (28), the store's wall (27). Metal is bumped with a specular layer: drawn again added on top
  // (27 then 17), and its pipes wall under 24 without a room texture. The grate's sign unlit.
  EXPECT_NE(log.find(" t0:STONE t4:WHITE t3:HALLLIGHT s9 D t3:STORELIGHT s9 D D s0 D s32 D L0 s0 D L1"
                     " t0:PLASTER t4:WHITE t3:HALLLIGHT s28 D t3:STORELIGHT s27 D"
                     " t0:METAL t4:METALSPEC t3:HALLLIGHT s27 D s17 D s24 D"
                     " t0:GRATE t4:WHITE L0 s0 s0 D L1 s0 "),
            std::string::npos)
      << log;
  // The translucent pass applies the pane's material; the pane itself is out of view.
  EXPECT_NE(log.find(" t0:GLASS t4:WHITE s0 L1 s0 "), std::string::npos) << log;
}

TEST_F(WorldPass, EachRoutineHandsTheDrawingStateBack) {
  addLights();
  renderOnce();  // visibility and the buckets of this view
  CMini3D::beginScene();
  struct Step {
    const char* name;
    void (*draw)();
  } steps[] = {
      {"sky", [] { gPortalSet.renderSky(); }},
      {"rooms", [] { gPortalSet.renderRooms(); }},
      {"splash", [] { gPortalSet.splashLight(CVector(50, 1, 10), 5, 0xFF8040, false); }},
      {"projected lights", [] { gOrvexSet.renderProjectorLights(); }},
      {"translucent rooms", [] { gPortalSet.renderTranslucentRooms(); }},
      {"water", [] { gPortalSet.renderWater(); }},
      {"stars and fog", [] { gPortalSet.renderStarsAndFog(); }},
      {"second pass", [] { gPortalSet.renderSecondPassParts(); }},
  };
  for (const Step& step : steps) {
    setShaderType(kShadePlain);
    CMini3D::setLighting(1);
    CMini3D::setBlendMode(kBlendModeAlpha);
    CMini3D::disableAlphaBlend();
    CMini3D::enableFog();
    CMini3D::setZMode(kDepthTestAndWrite);
    const SDrawState before = drawState();
    ASSERT_EQ(before.fog, 1);
    const int draws = CMini3D::statDrawCalls;
    step.draw();
    EXPECT_GT(CMini3D::statDrawCalls, draws) << step.name;
    EXPECT_EQ(drawState(), before) << step.name;
  }
  // The second pass draws the one part marked for it, the yard's banner.
  calllog::gLog.clear();
  calllog::gLoggedDraws = CMini3D::statDrawCalls;
  gPortalSet.renderSecondPassParts();
  EXPECT_EQ(calllog::text(), "s0 t0:WHITE D ");
  CMini3D::endScene();
}

}  // namespace
