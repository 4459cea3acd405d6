// What is drawn stands where it stands, on the software path and through the back end, for every
// drawable kind in the table below:
// - anywhere: the kind drawn at the origin with the camera before it, and again moved and turned
//   with the camera moved and turned alike, gives the same picture, and in both the picture fills
//   the projection of the box the kind must stand in (a kind drawn at another distance along the
//   line of sight projects to the same centre but to another size);
// - in any order: a kind drawn after any other (the frame cleared between the two) gives the
//   picture it gives alone, so no kind leaves the matrix stack, the drawing position or the render
//   state in a way that moves or changes what follows.
// A kind joins the table as one row; the test prints the table of what agrees and what differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/actors/boxactor.h"
#include "core/actors/curtain.h"
#include "core/actors/door.h"
#include "core/actors/glass.h"
#include "core/actors/litebulb.h"
#include "core/characters/character.h"
#include "core/characters/motionblur.h"
#include "core/fx/bodypart.h"
#include "core/fx/decal.h"
#include "core/fx/dfmbodypart.h"
#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/fx/flame.h"
#include "core/fx/flies.h"
#include "core/fx/fxlinks.h"
#include "core/fx/fxworld.h"
#include "core/fx/gore.h"
#include "core/game/game.h"
#include "core/hud/hudeffects3d.h"
#include "core/hud/overlay.h"
#include "core/state/services.h"
#include "core/weapons/powerup.h"
#include "core/world/actorpass.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "core/world/setmodeldraw.h"
#include "core/world/wateractor.h"
#include "core/world/weather.h"
#include "engine/base/scratch.h"
#include "engine/draw/mini3d.h"
#include "engine/math/dirmat.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/model/worldhooks.h"
#include "scenefixture.h"
#include "tests/directx/backendgolden.h"
#include "tools/lib/bfmwriter.h"
#include "tools/lib/boxpropwriter.h"
#include "tools/lib/demohero.h"
#include "tools/lib/files.h"
#include "tools/lib/skbwriter.h"
#include "tools/lib/smbwriter.h"
#include "workfolder.h"
// The characters' rows: creatures, the hero with his gun, shadows and reflections.
#include "core/actors/glass.h"
#include "core/characters/carryhands.h"
#include "core/characters/mainchar.h"
#include "core/creatures/beast.h"
#include "core/creatures/dogboss.h"
#include "core/creatures/parasite.h"
#include "core/state/heroes.h"
#include "core/weapons/gun.h"
#include "core/world/mirror.h"
#include "engine/draw/screenquad.h"
#include "engine/render/texture.h"
#include "tools/lib/demobossdog.h"
#include "tools/lib/democreature.h"
#include "tools/lib/fxwriter.h"
#include "tools/lib/smbcrate.h"
// The set's water, broken glass, breakables, fixtures and litter.
#include "breakablefixture.h"
#include "core/actors/breakable.h"
#include "core/actors/pipe.h"
#include "core/fx/trash.h"
#include "core/world/water.h"
#include "engine/base/settings.h"
#include "tools/lib/breakablewriter.h"

namespace drawplace {

constexpr int kWidth = golden::kGoldenWidth, kHeight = golden::kGoldenHeight;

// Where a kind is put: its position and its heading; the camera goes with it.
struct SPlace {
  CVector at;
  float heading;
};
const SPlace kHome{{0, 0, 0}, 0};
const SPlace kAway{{37.5f, 6.25f, -23.75f}, 0.7f};
// The camera in the kind's own frame: behind and a little above, looking along +z.
const CVector kEye(0, 1.25f, -8);

CVector turned(const CVector& v, float heading) {
  CMatrix m;
  m.fromEuler(CEulerAngles{0, heading, 0});
  CVector out;
  m.transform(out, v);
  return out;
}

CVector placed(const SPlace& place, const CVector& local) { return place.at.add(turned(local, place.heading)); }

// The camera, the drawing position and light 0 for a place: the light turns with the place too.
void aimAt(const SPlace& place) {
  const CVector eye = placed(place, kEye);
  CMini3D::setCameraPosition(&eye);
  const CEulerAngles angles{0, place.heading, 0};
  CMini3D::setCameraAngles(&angles);
  CMini3D::setPosition(&gZeroVector);
  const CVector light = turned(CVector(-1, -1, 1), place.heading);
  CMini3D::setLightDirection(&light, 0);
}

struct SRect {
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  bool empty() const { return right < left; }
};

// Where the box, in the kind's frame at the place, lands on the screen (the camera of aimAt).
SRect projectedBox(const SPlace& place, const CVector& lo, const CVector& hi) {
  CMatrix m;
  m.fromEuler(CEulerAngles{0, place.heading, 0});
  const CVector eye = placed(place, kEye);
  SRect r;
  for (int c = 0; c < 8; c++) {
    const CVector local(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z);
    CVector camera;
    m.transformTransposed(camera, placed(place, local).subtract(eye));
    const float sx = kWidth * 0.5f + camera.x * kWidth * 0.5f / camera.z;
    const float sy = kHeight * 0.5f - camera.y * (float(kWidth) / kHeight) * kHeight * 0.5f / camera.z;
    r.left = std::min(r.left, sx), r.right = std::max(r.right, sx);
    r.top = std::min(r.top, sy), r.bottom = std::max(r.bottom, sy);
  }
  r.left = std::max(r.left, 0.0f), r.top = std::max(r.top, 0.0f);
  r.right = std::min(r.right, float(kWidth)), r.bottom = std::min(r.bottom, float(kHeight));
  return r;
}

// The pixels drawn (anything not black), as a rectangle of pixel edges.
SRect drawnRect(const std::vector<uint32_t>& frame) {
  SRect r;
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++)
      if (frame[size_t(y) * kWidth + x] & 0xFFFFFF) {
        r.left = std::min(r.left, float(x)), r.right = std::max(r.right, float(x + 1));
        r.top = std::min(r.top, float(y)), r.bottom = std::max(r.bottom, float(y + 1));
      }
  return r;
}

// ---- The kinds ---------------------------------------------------------------------------------

uint32_t spotTexel(int x, int y) {
  const float d = std::hypot(x - 7.5f, y - 7.5f) / 8.0f;
  return uint32_t((d >= 1.0f ? 0.0f : 1.0f - d) * 255.0f) << 24 | 0xFFFFFF;
}
uint32_t signTexel(int x, int y) { return ((x + y) / 4) % 2 ? 0xFFE8C020u : 0xFF808080u; }

// The textures every kind binds, in the cache as each frame finds it.
void installTextures() {
  for (const char* name : {"FLAMESTRIP1.TIF", "FLAMESTRIP2.TIF", "FLAMESTRIP3.TIF", "FXSPOT.TIF"})
    golden::installTexture(name, golden::trueColourImage(16, spotTexel));
  golden::installTexture("SIGN.TIF", golden::trueColourImage(16, signTexel));
  golden::installTexture("ar_litehalo2.tif", golden::trueColourImage(4, [](int, int) { return 0xFFFFFFFFu; }));
  golden::installTexture("BLOOD.TIF", golden::trueColourImage(16, [](int, int) { return 0xFFFFFFFFu; }));
  golden::installTexture("CHAINLINK.TIF", golden::trueColourImage(4, [](int, int) { return 0xFFB0A898u; }));
  golden::installTexture("temp_haze4.tif", golden::trueColourImage(8, [](int x, int y) {
                           return 0xFF000000u | uint32_t(30 * x) << 16 | uint32_t(30 * y) << 8 | 0x40u;
                         }));
  golden::installTexture("reflect.tif",
                         golden::trueColourImage(8, [](int x, int) { return 0xFF000000u | uint32_t(20 * x); }));
  for (int i = 0; i < 16; i++) {
    char name[32];
    snprintf(name, sizeof name, "water%02d.tif", i & 15);
    golden::installTexture(
        name, golden::trueColourImage(8, [](int x, int y) { return (x + y) % 2 ? 0xFF2080A0u : 0xFF40A0C0u; }));
  }
  golden::installTexture("DEMOSKY.TIF", golden::trueColourImage(16, [](int, int y) {
                           return 0xFF000000u | uint32_t(40 + 4 * y) << 8 | uint32_t(120 + 6 * y);
                         }));
  golden::installTexture("moonface.tif", golden::trueColourImage(4, [](int, int) { return 0xFFE8E8D8u; }));
  golden::installTexture("bzzzzt.tif", golden::trueColourImage(4, [](int, int) { return 0xFFFFFFFFu; }));
  golden::installTexture("specnoise.tif", golden::trueColourImage(4, [](int, int) { return 0xFF808080u; }));
  golden::installWhite();
}

void putActor(COrvexActor* actor, const CVector& at, float heading) {
  actor->createStatus = CREATE_ACTIVE;
  const CEulerAngles angles{0, heading, 0};
  actor->setLocation(&at, &angles);
}
void putActor(COrvexActor* actor, const SPlace& place) { putActor(actor, place.at, place.heading); }

// An actor drawn as the actor pass draws each visible actor.
// Outside the actor pass (the HUD's 3D pieces, a gun in hand, the map) an actor is drawn bare,
// with no guard around it, from whatever drawing position it finds.
bool gBare = false;
void drawActor(COrvexActor* actor) {
  if (!gBare) {
    renderVisibleActor(&gOrvexSet, actor, false);
    return;
  }
  actor->render();
  if (actor->alwaysDraw) actor->renderSecondPass();
}

void drawFlame(const SPlace& place) {
  seedRandom(5);
  CFlame flame;
  putActor(&flame, place);
  flame.flameSize = CVector(2, 3, 2);
  flame.perpetual = 1;
  flame.setupOrDie();
  flame.age = 1;
  flame.animFrame = 4;
  flame.mirrored = 0;
  drawActor(&flame);
}

void drawSign(const SPlace& place) {
  CDecal sign;
  putActor(&sign, place);
  sign.DecalSize = CVector(3, 3, 0.1f);
  snprintf(sign.texture.name, sizeof sign.texture.name, "%s", "SIGN.TIF");
  sign.setupOrDie();
  drawActor(&sign);
}

void drawCrate(const SPlace& place) {
  CBoxActor box;
  box.model.setModelName("crate");
  putActor(&box, place);
  box.setupOrDie();
  drawActor(&box);
}

void drawSparks(const SPlace& place) {
  seedRandom(77);
  resetEffects();
  SPtclSysInfo s;
  strcpy(s.TextureFilename.name, "FXSPOT.TIF");
  s.Direction = CVector(0, 1, 0);  // straight up, whatever the heading
  s.Speed = 2.0f;
  s.Rate = 30.0f;
  s.Life = 2.0f;
  s.StartSize = 0.4f;
  s.EndSize = 0.4f;
  s.StartColor = 0xFFFFD080;
  s.EndColor = 0xFFFF8040;
  CEffectInfo info;
  snprintf(info.name, sizeof info.name, "placesparks");
  info.numSystems = 1;
  info.systems[0] = s;
  setEffectInfo(&info);
  startEffect("placesparks", place.at, CVector(0, 0, 0), CVector(0, 0, 0), CVector(0, 0, 0), 0.0f);
  for (int i = 0; i < 20; i++) updateEffects();
  drawEffects();
  resetEffects();
}

void drawFlies(const SPlace& place) {
  seedRandom(9);
  CFlies flies;
  putActor(&flies, place);
  flies.size = CVector(1.5f, 1.5f, 1.5f);
  flies.setupOrDie();
  for (int i = 0; i < 3; i++) flies.process(1.0f / 30.0f);
  drawActor(&flies);
}

void drawCurtain(const SPlace& place) {
  gOrvexSet.characterCount = 0;  // nobody walks through it
  CCurtain curtain;
  putActor(&curtain, place.at, place.heading);
  curtain.curtainSize = CVector(3, 3, 0.1f);
  curtain.patchSize = 0.5f;
  snprintf(curtain.texture.name, sizeof curtain.texture.name, "%s", "SIGN.TIF");
  curtain.setupOrDie();
  curtain.stampFrame();
  curtain.process(1.0f / 30.0f);
  drawActor(&curtain);
}

void drawWater(const SPlace& place) {
  seedRandom(3);
  CWaterActor water;
  putActor(&water, place);
  water.size = CVector(4, 0.1f, 4);
  water.gridX = water.gridZ = 6;
  water.opacity = 1;
  water.initialRandomHeight = 0;
  water.setupOrDie();
  drawActor(&water);
}

// The sky model of a set with an open room, around the camera wherever it stands; it fills the
// frame, so its box is the view itself.
void drawSky(const SPlace& place) {
  tools::SBstSet set = setfix::floorSet(place.at.y - 3);
  set.skyModel = "DEMOSKY";
  setfix::loadSet(set);
  gPortalSet.frustumOnly = 0;
  gOrvexSet.startScene();
  const CVector eye = placed(place, kEye);
  gPortalSet.updateVisibility(&eye);
  gPortalSet.renderSky();
  gOrvexSet.endScene();
  gPortalSet.freeMemory();
  gPortalSet.frustumOnly = 0;
}

// A splat of blood on a wall before the camera, laid as a drop's impact lays it and drawn with
// the set's splat stage.
void drawSplat(const SPlace& place) {
  seedRandom(21);
  tools::SBstSet set = setfix::floorSet(place.at.y - 3);
  const CVector c[4] = {placed(place, {-3, -1, 1}), placed(place, {-3, 4, 1}), placed(place, {3, 4, 1}),
                        placed(place, {3, -1, 1})};
  set.rooms[0].collisionParts.push_back(tools::makeQuadPart("wall", c[0], c[1], c[2], c[3], 7));
  setfix::loadSet(set);
  resetFxWorld();
  CGore::reset();
  // A drop flung at the wall from before it: it lays its splat where it strikes.
  const CVector velocity = turned(CVector(0, 1, 12), place.heading);
  CGore::spawnBloodParticle(placed(place, {0, 1.5f, -1}), &velocity, 1);
  for (int i = 0; i < 15; i++) CGore::update();
  linkEffectServices();
  gCoreServices.drawEffects(kEffectsSplats);
  CGore::reset();
  gPortalSet.freeMemory();
}

// A lamp: its model drawn as the actor pass draws it (lit, out of the editor).
void drawBulb(const SPlace& place) {
  CLiteBulb bulb;
  bulb.model.setModelName("crate");
  putActor(&bulb, place);
  bulb.lightEmitLight = 0;
  bulb.setupOrDie();
  drawActor(&bulb);
}

// An iris door of four leaves (the crate model each), shut: each leaf pushed about the door's axis.
void drawIrisDoor(const SPlace& place) {
  CDoor door;
  door.model.setModelName("crate");
  door.doorType = 4;
  door.sphincterPartCount = 4;
  door.sphincterRadius = 1.0f;
  putActor(&door, place);
  door.setupOrDie();
  drawActor(&door);
}

// A character with the skinned demo model, standing in its first pose.
void drawCharacter(const SPlace& place) {
  CCharacter c;
  c.model.setModelName("hero");
  c.model.preCache();
  const CBoundingBox3D box{{-1, 0, -1}, {1, 4, 1}};
  c.setBounds(&box);
  c.radius = 1.0f;
  c.height = 4.0f;
  putActor(&c, place);
  drawActor(&c);
}

void drawHaze(const SPlace& place) {
  gHud.levelStartTimer.value = 1.0f;  // faded in
  drawHazeColumn(place.at, CEulerAngles{0, place.heading, 0}, 1.0f, 3.0f);
}

// ---- Characters, their shadows and their reflections ---------------------------------------------

// The skinned models of the creatures drawn here, and the guns the hero's set-up loads.
void writeCharacterFiles() {
  for (const tools::SDemoCreature& c :
       {tools::demoCreatureOf("CBeast"), tools::demoCreatureOf("CParasite"), tools::demoDogBoss()}) {
    ASSERT_TRUE(tools::writeSkb("data/" + c.name + ".skb", tools::makeCreatureSkeleton(c)));
    ASSERT_TRUE(tools::writeBfm("models/" + c.name + ".bfm",
                                tools::makeCreatureModel(c, (c.name + ".skl").c_str(), "SIGN.TIF")));
  }
  // Each gun and shell on the crate model, and the effects the guns start.
  for (int i = 0; i < CMainCharacter::kNumGuns; i++) {
    const SGunKind* kind = findGunKind(i);
    for (const char* model : {kind->gunModel, kind->shellModel}) {
      if (!model) continue;
      const std::string base = std::string(model).substr(0, std::string(model).rfind('.'));
      ASSERT_TRUE(tools::writeSmb("models/" + base + ".smb", tools::makeCrateModel(1, "SIGN.TIF", "SIGN.TIF")));
    }
  }
  tools::SFxLineSystem untextured;
  untextured.texture = "";
  ASSERT_TRUE(tools::writeSmb("models/parasite_bullet.smb", tools::makeCrateModel(1, "SIGN.TIF", "SIGN.TIF")));
  for (const char* effect :
       {"flameThrower.fx", "flameTip.fx", "chargeup.fx", "blast.fx", "onfire.fx", "roachshot.fx",
        "dogBossProjectile.fx", "dogBossStar.fx", "dogBossHit.fx", "jetpack.fx", "bouncehit.fx", "bounce.fx"})
    ASSERT_TRUE(tools::writeFile("data/" + std::string(effect), tools::buildFxLineFile(1, 1, 1, {untextured}, 3)));
}

// The pictures the characters' set-ups bind: the burn overlay, the flashes and the beam.
void installCharacterTextures() {
  for (const char* name : {"inferno.tif", "white.tif", "red.tif", "blue.tif", "weapon_switch.tif", "master.tif"})
    golden::installTexture(name, golden::trueColourImage(4, [](int, int) { return ~0u; }));
  golden::installTexture("lightningScroll.tif", golden::trueColourImage(4, [](int, int) { return 0xFFC0C0FFu; }));
}

// A creature set up where it stands, as a mission sets it up, and drawn in its first pose.
template <class C>
void setUpCreature(C* c, const SPlace& place) {
  seedRandom(11);
  installCharacterTextures();
  putActor(c, place);
  char error[256] = "";
  ASSERT_TRUE(c->setup(error, nullptr)) << error;
  putActor(c, place);
}

// A walking creature: the body alone.
void drawBeast(const SPlace& place) {
  CBeast beast;
  setUpCreature(&beast, place);
  drawActor(&beast);
}

// A flying creature hovering a little above its place.
void drawParasite(const SPlace& place) {
  CParasite parasite;
  setUpCreature(&parasite, place);
  putActor(&parasite, placed(place, {0, 1.5f, 0}), place.heading);
  drawActor(&parasite);
}

// The dog boss in the middle of its beam, its fore-arm trails swept through a quarter turn: the
// body and the parts it draws on it in the world.
void drawDogBoss(const SPlace& place) {
  CDogBoss boss;
  setUpCreature(&boss, place);
  const auto savedActive = gCreatureCalls.isEffectActive;
  gCreatureCalls.isEffectActive = [](uint32_t h) { return h == 7u; };
  // Two frames with no one to fight, a swing of the body between them: the trails follow the arms.
  boss.trailsOn = 1;
  putActor(&boss, place.at, place.heading - 0.4f);
  boss.process(gGame.dt);
  putActor(&boss, place);
  boss.process(gGame.dt);
  putActor(&boss, place);
  boss.bossState = CDogBoss::kBeam;
  boss.beamEffect = 7;
  boss.beamEnd = placed(place, {3, 2, 8});
  drawActor(&boss);
  gCreatureCalls.isEffectActive = savedActive;
}

// The hero as a level sets him up, his first gun in his right hand where the frame's step put it;
// he is the game's first hero, so the actor pass leaves his gun to him.
void drawHero(const SPlace& place) {
  seedRandom(13);
  installCharacterTextures();
  CMainCharacter hero;
  hero.model.setModelName("hero");
  snprintf(hero.name, sizeof hero.name, "hero");
  putActor(&hero, place);
  char error[256] = "";
  ASSERT_TRUE(hero.setup(error, nullptr)) << error;
  putActor(&hero, place);
  ASSERT_NE(hero.getCurrentGun(), nullptr);
  const SHeroTable savedHeroes = gHeroes;
  gHeroes = SHeroTable();
  gHeroes.heroes[0] = &hero;
  gHeroes.count = 1;
  updateCarryHands(&hero, gGame.dt);
  drawActor(&hero);
  gHeroes = savedHeroes;
}

// A room of one floor of 8 by 8 under the kind's place, lit from a lamp above and before it.
tools::SBstSet floorUnder(const SPlace& place) {
  golden::installTexture("FLOORGREY.TIF", golden::trueColourImage(4, [](int, int) { return 0xFFA0A0A0u; }));
  tools::SBstSet set;
  set.ambient = 1.0f;
  set.materials = {tools::textureMaterial("FLOORGREY.TIF")};
  tools::SBstRoom room;
  room.name = "Floor";
  room.open = true;
  const CVector c[4] = {placed(place, {-4, 0, -4}), placed(place, {-4, 0, 4}), placed(place, {4, 0, 4}),
                        placed(place, {4, 0, -4})};
  room.renderParts.push_back(tools::meshPart("floor", 0, 0, tools::quadMesh(c[0], c[1], c[2], c[3], {0, 1, 0})));
  room.collisionParts.push_back(tools::makeQuadPart("floor", c[0], c[1], c[2], c[3], 7));
  // A ceiling high above, so that the camera stands inside the room.
  const CVector up(0, 12, 0);
  room.collisionParts.push_back(
      tools::makeQuadPart("ceiling", c[0].add(up), c[3].add(up), c[2].add(up), c[1].add(up), 2));
  room.lights = {0};
  set.rooms = {room};
  tools::SBstLight lamp;
  lamp.name = "lamp";
  lamp.position = placed(place, {1.5f, 9, -2});
  lamp.range = 30;
  lamp.intensity = 0.6f;
  lamp.rooms = {0};
  set.lights = {lamp};
  tools::SBstNode leaf;
  leaf.room = 0;
  set.nodes = {leaf};
  return set;
}

// The set's camera and ambient level as the rows before found them, put back when a row that
// draws rooms is done: each frame of play sets both again (the room pass lights the actors after it
// at the game's brightness), so neither is a row's to leave to the next.
struct SSetViewScope {
  float viewport[4];
  CVector eye, look;
  CMatrix axes;
  float fov, ambient, ambientTarget;
  int32_t frustumOnly = gPortalSet.frustumOnly;
  SSetViewScope()
      : viewport{gOrvexSet.viewport[0], gOrvexSet.viewport[1], gOrvexSet.viewport[2], gOrvexSet.viewport[3]},
        eye(gOrvexSet.cameraPosition),
        look(gOrvexSet.lookPoint),
        axes(gOrvexSet.cameraMatrix),
        fov(gOrvexSet.fieldOfView),
        ambient(gPortalSet.ambient),
        ambientTarget(gPortalSet.ambientTarget) {}
  ~SSetViewScope() {
    for (int i = 0; i < 4; i++) gOrvexSet.viewport[i] = viewport[i];
    gOrvexSet.cameraPosition = eye;
    gOrvexSet.lookPoint = look;
    gOrvexSet.cameraMatrix = axes;
    gOrvexSet.fieldOfView = fov;
    gPortalSet.ambient = ambient;
    gPortalSet.ambientTarget = ambientTarget;
    gPortalSet.frustumOnly = frustumOnly;
  }
};

// The set's camera where aimAt put the drawing layer's.
void aimSet(const SPlace& place) {
  gOrvexSet.setViewport(0, 0, float(kWidth), float(kHeight));
  gOrvexSet.setCamera(placed(place, kEye), CEulerAngles{0, place.heading, 0}, 18, nullptr);
  gOrvexSet.applyCamera();
}

// The table's pane: 3 by 3, the sign's picture, whole opaque, where the place puts it.
void setUpPane(CGlass& pane, const SPlace& place) {
  putActor(&pane, place);
  pane.glassSize = CVector(3, 3, 0.1f);
  snprintf(pane.glassTexture.name, sizeof pane.glassTexture.name, "%s", "SIGN.TIF");
  pane.opacity = 1;
  pane.setupOrDie();
}

// A pane lit as its own set lights it (the set's ambient and lamp), not as the set a test before
// left loaded: the pass lights every actor from the set.
void drawPane(const SPlace& place) {
  SSetViewScope keep;
  setfix::loadSet(floorUnder(place));
  CGlass pane;
  setUpPane(pane, place);
  drawActor(&pane);
  gPortalSet.freeMemory();
}

// A character's shadow on the floor under it, as the world pass draws it after the actors: the
// floor stands in as a plain grey quad (drawn without depth, so the shadow's projection onto the
// room's floor lands on it), then the shadow; the character itself is left out, so only its
// shadow shows. The software path has no render textures and goes without.
void drawShadow(const SPlace& place) {
  SSetViewScope keep;
  setfix::loadSet(floorUnder(place));
  gOrvexSet.startScene();
  aimSet(place);
  gPortalSet.updateVisibility(&gOrvexSet.cameraPosition);
  CMini3D::setPosition(&gZeroVector);
  setWhiteTexture(0);
  CMini3D::setLighting(0);
  CMini3D::setCullMode(kCullOff);
  CMini3D::setZMode(kDepthOff);
  SDX8LVertex floor[4];
  const CVector corners[4] = {placed(place, {-4, 0, -4}), placed(place, {-4, 0, 4}), placed(place, {4, 0, 4}),
                              placed(place, {4, 0, -4})};
  for (int i = 0; i < 4; i++)
    floor[i] = SDX8LVertex{corners[i].x, corners[i].y, corners[i].z, 0, 0xFFA0A0A0u, 0, 0.5f, 0.5f};
  CMini3D::polyList(floor, 4, kQuadIndices, 2);
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setCullMode(kCullCounterClockwise);
  CMini3D::setLighting(1);
  CCharacter c;
  c.model.setModelName("hero");
  c.model.preCache();
  const CBoundingBox3D box{{-1, 0, -1}, {1, 4, 1}};
  c.setBounds(&box);
  c.room = 0;
  putActor(&c, place);
  gOrvexSet.visibleActors[0] = &c;
  gOrvexSet.visibleActorCount = 1;
  if (renderTexturesAvailable()) {
    CMini3D::endScene();
    gOrvexSet.renderCharacterShadows();
    CMini3D::beginScene();
    gOrvexSet.applyCamera();
  }
  gOrvexSet.visibleActorCount = 0;
  gOrvexSet.endScene();
  gPortalSet.freeMemory();
}

// A crate before a mirror that faces the camera: the mirror pass draws the crate's image behind
// the glass, as far behind it as the crate stands before it. The room's floor lies far below, out
// of sight.
void drawMirror(const SPlace& place) {
  SSetViewScope keep;
  setfix::loadSet(setfix::floorSet(place.at.y - 1000));
  gOrvexSet.startScene();
  CGlass glass;
  putActor(&glass, placed(place, {0, -1, 3}), place.heading + 3.14159265f);
  glass.glassSize = CVector(8, 6, 0.1f);
  glass.mirrorFlag = 1;
  snprintf(glass.glassTexture.name, sizeof glass.glassTexture.name, "%s", "SIGN.TIF");
  glass.setupOrDie();
  glass.room = 0;
  CBoxActor crate;
  crate.model.setModelName("crate");
  putActor(&crate, place);
  crate.setupOrDie();
  crate.room = 0;
  gOrvexSet.clearSetActors();
  gOrvexSet.addSetActor(&crate, "mirror row");
  aimSet(place);
  EXPECT_TRUE(renderMirror(&gOrvexSet, &glass));
  gOrvexSet.clearSetActors();
  gOrvexSet.visibleActorCount = 0;
  gOrvexSet.endScene();
  gPortalSet.freeMemory();
}

// ---- Effect kinds: trails, beams, debris and gore, weather --------------------------------------
// The frame draws these outside the actor pass: each in its stage of the world pass, in the
// world pass's order, from the state the actors leave.
void drawWorldEffects() {
  linkEffectServices();
  gOrvexSet.applyActorLighting(nullptr);
  gCoreServices.drawEffects(kEffectsSplats);
  gCoreServices.drawEffects(kEffectsSolid);
  gCoreServices.drawEffects(kEffectsBlended);
  gWeather.render();
  gCoreServices.drawEffects(kEffectsReticle);
  CMini3D::disableFog();
  gCoreServices.drawEffects(kEffectsParticles);
  gCoreServices.drawEffects(kEffectsAfterPost);
  gOrvexSet.dynamicLightCount = 0;  // as the frame ends: lights added later light the next one
}

// What the effect kinds bind, beside what every kind binds.
void installEffectTextures() {
  for (const char* name :
       {"LBOLT.TIF", "LBOLT2.TIF", "flameball.tif", "temp_rays.tif", "GUTSTRIP1.TIF", "DUSTSTRIP1.TIF"})
    golden::installTexture(name, golden::trueColourImage(16, spotTexel));
  golden::installTexture("RAINDRP1.TIF", golden::trueColourImage(16, [](int x, int) {
                           return x < 8 ? 0xFFFFFFFFu : 0x00000000u;  // a streak in the left half
                         }));
  golden::installTexture("BLOOD_POOL.TIF", golden::trueColourImage(16, [](int, int) { return 0xFFFFFFFFu; }));
}

// Effects and gore that live in the world's pools, with a floor below the place to land on.
void freshEffects(const SPlace& place, unsigned seed) {
  installEffectTextures();
  seedRandom(seed);
  resetEffects();
  gFire.reset();
  CGore::reset();
  CGore::allocBuffers();
  setfix::loadSet(setfix::floorSet(place.at.y - 3));
  resetFxWorld();
  gOrvexSet.dynamicLightCount = 0;
  // The world pass finds the rooms in view before it draws anything: pieces in unseen rooms hide.
  gPortalSet.frustumOnly = 0;
  const CVector eye = placed(place, kEye);
  gPortalSet.updateVisibility(&eye);
}
void clearEffects() {
  resetEffects();
  gFire.reset();
  CGore::reset();
  gPortalSet.freeMemory();
}

// A rocket flying across the view, its smoke trail behind it.
void drawRocketTrail(const SPlace& place) {
  freshEffects(place, 31);
  SPtclSysInfo s;
  strcpy(s.TextureFilename.name, "FXSPOT.TIF");
  s.Speed = 0.0f;
  s.Rate = 60.0f;
  s.Life = 2.0f;
  s.StartSize = 0.3f;
  s.EndSize = 0.3f;
  s.StartColor = 0xFFC0C0C0;
  s.EndColor = 0xFF808080;
  CEffectInfo info;
  snprintf(info.name, sizeof info.name, "rocketTrail.fx");
  info.numSystems = 1;
  info.systems[0] = s;
  setEffectInfo(&info);
  SDamage damage;
  damage.init();
  damage.subType = CBullet::kRocketAmmo;
  damage.hitPosition = placed(place, {-3, 1.5f, 0});
  gFire.createBullet(damage.hitPosition, turned(CVector(1, 0, 0), place.heading), &damage, 0xFFFFFFFF, 0xFFFFFFFF,
                     0.1f);
  for (int i = 0; i < 9; i++) {
    gFire.update();
    updateEffects();
  }
  drawWorldEffects();
  clearEffects();
}

// A claw's blur: a fan of segments swept across, drawn by its owner in the actor pass.
class CStripOwner : public CBoxActor {
 public:
  CMotionBlurStrip strip;
  int render() override {
    CMini3D::setPosition(&gZeroVector);  // the segments are in the world
    strip.render();
    return 1;
  }
};
void drawBlurStrip(const SPlace& place) {
  installEffectTextures();
  CStripOwner owner;
  putActor(&owner, place);
  owner.drawable = 1;
  owner.alwaysDraw = 0;
  owner.strip.init(0x80C0FF, 200.0f);
  for (int i = 0; i < 8; i++) {
    const float a = 0.2f + 0.35f * float(i);
    const CVector tip = placed(place, {1.5f * std::cos(a), 1.5f + 1.5f * std::sin(a), 0});
    const CVector base = placed(place, {0.3f * std::cos(a), 1.5f + 0.3f * std::sin(a), 0});
    owner.strip.addSegment(tip, 1.0f, base, 1.0f);
    owner.strip.fade(1.0f / 30.0f);
  }
  drawActor(&owner);
}

// A bolt between two points, flickering.
void drawLightning(const SPlace& place) {
  freshEffects(place, 41);
  gFire.createLightning(placed(place, {-1.5f, 3, 0}), placed(place, {1.5f, 0, 0}), 0, 0.3f, 0.3f);
  gFire.update();
  drawWorldEffects();
  clearEffects();
}

// A pickup's rays: its cones of light under it, drawn with the pickup in the actor pass.
void drawLightRays(const SPlace& place) {
  installEffectTextures();
  golden::installTexture(powerupKindInfo(kPowerupHealth).icon, golden::trueColourImage(4, signTexel));
  ASSERT_TRUE(tools::writeSmb("models/POWERUP.smb", tools::makeBoxModel(1, 1, 1, "SIGN.TIF")));
  CPowerup pickup;
  putActor(&pickup, place);
  pickup.kind = kPowerupHealth;
  pickup.setupOrDie();
  putActor(&pickup, place);
  pickup.process(1.0f / 30.0f);
  drawActor(&pickup);
}

// Debris sprites: a burst of flame balls hanging where they were thrown.
void drawDebris(const SPlace& place) {
  freshEffects(place, 51);
  for (int i = 0; i < 3; i++)
    gFire.spawnDebris(placed(place, {float(i - 1), 1.5f, 0}), gZeroVector, 8, 0.5f, 0, 2.0f, 0xFFFFFFFF, 1.0f, 0);
  gFire.update();
  drawWorldEffects();
  clearEffects();
}

// A chunk of the crate flung up, tumbling.
void drawChunk(const SPlace& place) {
  freshEffects(place, 61);
  CModel* crate = getModel("crate");
  const CVector up(0, 2, 0);
  gFire.createChunk(placed(place, {0, 1.0f, 0}), CEulerAngles{0, place.heading, 0}, crate->meshes[0],
                    crate->getPartMaterial(0), up, 1.0f, 0, 0, 0);
  gFire.update();
  drawWorldEffects();
  clearEffects();
}

// A severed limb of the hero's model, flung off.
void drawGibs(const SPlace& place) {
  freshEffects(place, 71);
  linkDismemberHook();
  CCharacter c;
  c.model.setModelName("hero");
  c.model.preCache();
  putActor(&c, place);
  const CVector still(0, 0.1f, 0);
  CBodyPart* piece = spawnBodyPart(place.at, CEulerAngles{0, place.heading, 0}, &still, &c, 1);
  for (int part = 0; part < 4; part++) c.model.severPart(piece, part);
  piece->launch();
  CGore::update();
  drawWorldEffects();
  clearEffects();
}

// Blood flung up from a wound: drops streaking in the air.
void drawGore(const SPlace& place) {
  freshEffects(place, 81);
  for (int i = 0; i < 12; i++) {
    const CVector v = turned(CVector(0.5f * float(i % 4) - 0.75f, 4.0f, 0.3f * float(i / 4) - 0.3f), place.heading);
    CGore::spawnBloodParticle(placed(place, {0, 1, 0}), &v, 1);
  }
  for (int i = 0; i < 3; i++) CGore::update();
  drawWorldEffects();
  clearEffects();
}

// Rain around the camera wherever it stands: a frame with it on, after one that found the camera.
void drawRain(const SPlace& place) {
  freshEffects(place, 91);
  gWeather.freeMemory();
  gWeather.render();  // the frame before: where the camera stands
  gWeather.setType(CWeather::kRain);
  for (int i = 0; i < 3; i++) gWeather.update(1.0f / 30.0f);
  drawWorldEffects();
  gWeather.freeMemory();
  clearEffects();
}

// A stormy sky's bolt, far ahead of the camera wherever it looks, as thunder strikes.
void drawStormBolt(const SPlace& place) {
  freshEffects(place, 97);
  gWeather.freeMemory();
  gWeather.setType(CWeather::kPrestorm);
  gWeather.lightning(0.0f, true);  // the flash at its last instant: black, the bolt alone shows
  drawWorldEffects();
  gWeather.freeMemory();
  gWeatherState.boltBrightness = 0;  // the bolt fades with the frames that follow, none here
  clearEffects();
}

// ---- The set's water, broken glass, breakables, fixtures, litter and floor decals ----------------

// A room of one wide floor (collision only, nothing drawn of it) a depth below the place.
tools::SBstSet wideFloorUnder(const SPlace& place, float depth) {
  tools::SBstSet set;
  tools::SBstRoom room;
  room.name = "Floor";
  room.open = true;
  const CVector c[4] = {place.at.add({-300, -depth, -300}), place.at.add({-300, -depth, 300}),
                        place.at.add({300, -depth, 300}), place.at.add({300, -depth, -300})};
  room.collisionParts.push_back(tools::makeQuadPart("floor", c[0], c[1], c[2], c[3], 7));
  set.rooms = {room};
  tools::SBstNode leaf;
  leaf.room = 0;
  set.nodes = {leaf};
  return set;
}

// The set's open water at the place's height, the hero standing on it (the grid centres on him)
// and a crate afloat before the camera, drawn as the world pass draws them: the crate in the actor
// pass, then the water. On the back end the water shows its reflection, the crate mirrored in it;
// the software path has no render textures and shows the water alone. The room's floor (nothing
// drawn of it) lies under the water.
// The grid wraps every 128 cells and its drops fall at fixed world spots, so its ripples keep the
// world's axes: the row moves by whole grids, never turned, and stays on one side of the world's
// axes (cells are counted by truncation, so the cell at 0 spans both signs).
const SPlace kWaterHome{{512, 0, 512}, 0};
const SPlace kWaterAway{{768, 6.25f, 256}, 0};

void drawSetWater(const SPlace& place) {
  SSetViewScope keep;
  seedRandom(3);
  CCharacter hero;
  putActor(&hero, place);
  const SHeroTable savedHeroes = gHeroes;
  gHeroes = SHeroTable();
  gHeroes.heroes[0] = &hero;
  gHeroes.count = 1;
  tools::SBstSet set = wideFloorUnder(place, 3);
  set.waterPresent = 1;
  set.waterHeight = place.at.y;
  set.waterColour[0] = 60, set.waterColour[1] = 140, set.waterColour[2] = 200;
  set.waterOpacity = 1.0f;
  // A far, pale fog: the reflection clears to its colour where nothing stands above the water.
  set.fogColour[0] = 90, set.fogColour[1] = 120, set.fogColour[2] = 150;
  set.fogNear = 2000, set.fogFar = 4000;
  setfix::loadSet(set);
  const int32_t savedReflection = gReflectionFlag;
  gReflectionFlag = 2;
  gOrvexSet.startScene();
  CBoxActor crate;
  crate.model.setModelName("crate");
  putActor(&crate, placed(place, {0, 0, 4}), place.heading);
  crate.setupOrDie();
  crate.room = 0;
  aimSet(place);
  gPortalSet.updateVisibility(&gOrvexSet.cameraPosition);
  gOrvexSet.visibleActors[0] = &crate;
  gOrvexSet.visibleActorCount = 1;
  renderVisibleActor(&gOrvexSet, &crate, false);
  gPortalSet.renderWater();
  gOrvexSet.visibleActorCount = 0;
  gReflectionFlag = savedReflection;
  gOrvexSet.endScene();
  endSetWater();
  gPortalSet.freeMemory();
  gHeroes = savedHeroes;
}

// A pane before a floor, shattered by a blow as play shatters it, a few frames on: its shards
// falling to the pane's foot and the few it keeps in the frame.
void drawShatteredPane(const SPlace& place) {
  SSetViewScope keep;
  seedRandom(17);
  setfix::loadSet(floorUnder(place));
  CGlass pane;
  setUpPane(pane, place);
  SDamage blow;
  blow.init();
  blow.damageType = EDamageType::kGeneric;
  blow.amount = 10;
  pane.onDamage(&blow);
  for (int i = 0; i < 4; i++) pane.process(gGame.dt);
  drawActor(&pane);
  gPortalSet.freeMemory();
}

// A breakable of named pieces (an intact block, a low broken stump, two chunks); broken by a blow
// as play breaks it, it shows its stump (its chunks fly off as debris, drawn by the effects).
void writeBreakableFiles() {
  const std::vector<tools::SBreakablePart> parts = {{"box_intact", {{-1, 0, -1}, {1, 2, 1}}},
                                                    {"box_broken", {{-1, 0, -1}, {1, 0.5f, 1}}},
                                                    {"a", {{-1, 0.5f, -1}, {0, 2, 1}}},
                                                    {"b", {{0, 0.5f, -1}, {1, 2, 1}}}};
  ASSERT_TRUE(tools::writeSmb("models/brkbox.smb", tools::makeBreakableModel(parts, {"SIGN.TIF"})));
  const std::vector<tools::SBreakablePart> pipe = {{"pipe_intact", {{-0.5f, 0, -0.5f}, {0.5f, 3, 0.5f}}},
                                                   {"pipe_damaged", {{-0.5f, 0, -0.5f}, {0.5f, 2, 0.5f}}},
                                                   {"pipe_broken", {{-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}}}};
  ASSERT_TRUE(tools::writeSmb("models/pipe_break.smb", tools::makeBreakableModel(pipe, {"SIGN.TIF"})));
  ASSERT_TRUE(breakabletest::cacheEffects({"water.fx", "onfire.fx", "breakableTrail.fx"}));
}

SDamage blowOf(float amount) {
  SDamage d;
  d.init();
  d.damageType = EDamageType::kGeneric;
  d.amount = amount;
  return d;
}

template <class B>
void setUpBreakable(B* b, const char* modelName, const SPlace& place) {
  seedRandom(23);
  writeBreakableFiles();
  snprintf(b->name, sizeof b->name, "%s", "breakable");
  b->model.setModelName(modelName);
  b->canBreak = 1;
  putActor(b, place);
  char error[256] = "";
  ASSERT_TRUE(b->setup(error, nullptr)) << error;
}

void drawBreakable(const SPlace& place) {
  CBreakable b;
  setUpBreakable(&b, "brkbox", place);
  drawActor(&b);
}

void drawBrokenBreakable(const SPlace& place) {
  CBreakable b;
  setUpBreakable(&b, "brkbox", place);
  SDamage blow = blowOf(20);
  b.onDamage(&blow);
  drawActor(&b);
  resetEffects();
}

// A water pipe, whole, and burst by a blow that breaks it: its broken stump while it sprays.
void drawPipe(const SPlace& place) {
  CPipe p;
  p.pipeType = CPipe::kWater;
  setUpBreakable(&p, "pipe_break", place);
  drawActor(&p);
}

void drawBurstPipe(const SPlace& place) {
  CPipe p;
  p.pipeType = CPipe::kWater;
  setUpBreakable(&p, "pipe_break", place);
  SDamage blow = blowOf(30);
  p.onDamage(&blow);
  drawActor(&p);
  resetEffects();
}

// Litter lies in a square field round the camera and wraps round it as it moves: the field keeps
// the world's axes, so it is moved by whole fields (where each piece wraps once) and never turned.
const SPlace kLitterAway{{100, 6.25f, -100}, 0};

// The set's litter on a wide floor at the place's height, as a level's scene start scatters it and
// one frame's step wraps it round the camera (a still frame: no gust blows in it).
void drawLitter(const SPlace& place) {
  SSetViewScope keep;
  seedRandom(31);
  golden::installTexture("newspapr.tif", golden::trueColourImage(4, [](int, int) { return 0xFFFFFFFFu; }));
  tools::SBstSet set = wideFloorUnder(place, 0);
  set.litterCount = kMaxTrash;
  linkEffectServices();
  setfix::loadSet(set);
  gOrvexSet.startScene();  // the set's count of pieces
  cacheTrash();
  scatterTrash();
  updateTrash(0);
  gCoreServices.drawEffects(kEffectsSolid);
  gOrvexSet.endScene();
  setTrashCount(0);
  gPortalSet.freeMemory();
}

// A stain lying on the floor before the camera, face up.
void drawFloorDecal(const SPlace& place) {
  CDecal stain;
  stain.createStatus = CREATE_ACTIVE;
  const CEulerAngles flat{kHalfPi, place.heading, 0};
  const CVector at = placed(place, {0, 0, 1});
  stain.setLocation(&at, &flat);
  stain.DecalSize = CVector(3, 3, 0.1f);
  stain.doubleSided = 1;
  snprintf(stain.texture.name, sizeof stain.texture.name, "%s", "SIGN.TIF");
  stain.setupOrDie();
  drawActor(&stain);
}

// One row of the table: how a kind is drawn at a place and the box (in its own frame) it must fill.
struct SKind {
  const char* name;
  void (*draw)(const SPlace&);
  CVector boxMin, boxMax;
  float fill;                // the least share of the projected box's width and height the picture must span
  bool worldFixed = false;   // keeps the world's axes and fills the frame (the sky): moved, never turned
  bool backEndOnly = false;  // the software path draws none of it (it needs render textures)
  bool keepsAxes = false;    // keeps the world's axes in its box (a pickup turns by its own clock)
  // Where it is drawn first and where it is moved to, when not kHome and kAway: a field that
  // keeps the world's axes (litter, the set water's ripples) is moved by whole fields, never turned.
  const SPlace* home = nullptr;
  const SPlace* away = nullptr;
};

const SKind kKinds[] = {
    {"flame", drawFlame, {-1, 0, -1}, {1, 3, 1}, 0.6f},
    {"sign", drawSign, {-1.5f, 0, -0.05f}, {1.5f, 3, 0.05f}, 0.8f},
    {"crate prop", drawCrate, {-1, 0, -1}, {1, 1, 1}, 0.6f},
    {"particles", drawSparks, {-0.4f, -0.4f, -0.4f}, {0.4f, 1.8f, 0.4f}, 0.5f},
    {"flies", drawFlies, {-1.6f, -1.6f, -1.6f}, {1.6f, 1.6f, 1.6f}, 0.3f},
    {"glass pane", drawPane, {-1.5f, 0, -0.1f}, {1.5f, 3, 0.1f}, 0.8f},
    {"water", drawWater, {-2, -0.1f, -2}, {2, 0.2f, 2}, 0.6f},
    {"HUD haze", drawHaze, {-1, 0, -1}, {1, 3, 1}, 0.6f},
    {"curtain", drawCurtain, {-1.5f, 0, -0.3f}, {1.5f, 3, 0.3f}, 0.6f},
    {"blood splat", drawSplat, {-0.75f, 0.75f, 0.7f}, {0.75f, 2.25f, 1}, 0.3f},
    {"character", drawCharacter, {-1.5f, 0, -1.5f}, {1.5f, 6, 1.5f}, 0.3f},
    {"iris door", drawIrisDoor, {-2, -2, -1}, {2, 2, 1.2f}, 0.5f},
    {"lamp", drawBulb, {-1, 0, -1}, {1, 1, 1}, 0.6f},
    {"sky", drawSky, {0, 0, 0}, {0, 0, 0}, 0.95f, true},  // no box: it fills the frame
    // Characters, their shadows and their reflections.
    {"beast", drawBeast, {-1.3f, 0.7f, -1.3f}, {1.3f, 2.3f, 1.3f}, 0.5f},
    {"parasite", drawParasite, {-0.4f, 1.85f, -0.65f}, {0.4f, 2.65f, 0.65f}, 0.5f},
    {"dog boss", drawDogBoss, {-2.6f, 0, -2.6f}, {3.5f, 4.6f, 8.5f}, 0.5f},  // the body and its beam
    {"hero + gun", drawHero, {-2, 0, -2}, {2, 6, 2}, 0.3f},
    {"shadow", drawShadow, {-4, 0, -4}, {4, 0, 4}, 0.8f, false, true},  // floor and shadow: no software
    {"mirror", drawMirror, {-1, 0, 5}, {1, 1, 7}, 0.6f},
    // Effects: trails, beams, debris and gore, weather.
    {"rocket trail", drawRocketTrail, {-3.5f, 1, -0.5f}, {3.5f, 2, 0.5f}, 0.5f},
    {"blur strip", drawBlurStrip, {-1.5f, 1.5f, -0.1f}, {1.5f, 3, 0.1f}, 0.6f},
    {"lightning", drawLightning, {-1.8f, -0.3f, -0.3f}, {1.8f, 3.3f, 0.3f}, 0.6f},
    {"light rays", drawLightRays, {-3, 0, -3}, {3, 5.5f, 3}, 0.4f, false, false, true},
    {"debris", drawDebris, {-1.5f, 1, -0.5f}, {1.5f, 2, 0.5f}, 0.5f},
    {"chunk", drawChunk, {-1.5f, 0, -1.5f}, {1.5f, 2.5f, 1.5f}, 0.3f},
    {"gibs", drawGibs, {-1.5f, 0, -1.5f}, {1.5f, 6.5f, 1.5f}, 0.1f},
    {"gore", drawGore, {-0.5f, 0.8f, -0.5f}, {0.5f, 1.8f, 0.5f}, 0.1f},
    {"rain", drawRain, {0, 0, 0}, {0, 0, 0}, 0.5f, true},  // around the camera: fills the frame
    {"storm bolt", drawStormBolt, {-50, 1.25f, 91.9f}, {50, 101.25f, 92.1f}, 0.6f},
    // The set's water, broken glass, breakables, fixtures, litter and floor decals.
    {"set water",
     drawSetWater,
     {-300, -0.1f, -7.9f},
     {300, 1, 3000},
     0.6f,
     false,
     false,
     false,
     &kWaterHome,
     &kWaterAway},
    {"shattered pane", drawShatteredPane, {-1.9f, -0.6f, -0.2f}, {1.9f, 3.4f, 0.2f}, 0.5f},
    {"breakable", drawBreakable, {-1, 0, -1}, {1, 2, 1}, 0.6f},
    {"broken breakable", drawBrokenBreakable, {-1, 0, -1}, {1, 0.5f, 1}, 0.6f},
    {"pipe", drawPipe, {-0.5f, 0, -0.5f}, {0.5f, 3, 0.5f}, 0.6f},
    {"burst pipe", drawBurstPipe, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, 0.6f},
    {"litter", drawLitter, {-50, 0, 0}, {50, 0.2f, 50}, 0.3f, false, false, false, nullptr, &kLitterAway},
    {"floor decal", drawFloorDecal, {-1.5f, -0.05f, 1}, {1.5f, 0.05f, 4}, 0.4f},  // seen almost edge on
};
constexpr int kKindCount = int(sizeof kKinds / sizeof kKinds[0]);

// ---- The harness -------------------------------------------------------------------------------

struct SCell {
  bool tried = false, agrees = true;
  std::string why;
  void differ(const std::string& reason) {
    agrees = false;
    if (why.size() < 200) why += (why.empty() ? "" : "; ") + reason;
  }
};

class DrawPlace : public golden::BackendGolden {
 protected:
  void SetUp() override {
    // Both paths run here; where there is no OpenGL, the back end's cells are left out.
    backEnd_ = plat::gpu::openGLAvailable();
    initScratchMemory();
    if (textureCacheCapacity() == 0) initTextureCache(64);
    modelManager_reset();
    ASSERT_TRUE(tools::writeSmb("models/crate.smb", tools::makeBoxModel(2, 1, 2, "SIGN.TIF")));
    initSkeletonTrigTables();
    resetSkeletonManager();
    ASSERT_TRUE(tools::makeFolders("data"));
    ASSERT_TRUE(tools::writeSkb("data/hero.skb", tools::makeHeroSkeleton()));
    ASSERT_TRUE(tools::writeBfm("models/hero.bfm", tools::makeHeroModel("hero.skl", "SIGN.TIF")));
    gGame.dt = 1.0f / 30.0f;
    gWorldFrame = 1000;  // nothing drawn lately, whatever ran before
    // Every row is lit through the set's ambient level, which outlives the set a test before
    // loaded: start from the level a set is written with, and put the one found back after.
    savedAmbient_ = gPortalSet.ambient, savedAmbientTarget_ = gPortalSet.ambientTarget;
    gPortalSet.ambient = gPortalSet.ambientTarget = tools::SBstSet{}.ambient;
    savedHooks_ = gModelWorldHooks;
    linkModelHooks();  // models drawn through the set, as in play
    writeCharacterFiles();
  }
  void TearDown() override {
    TearDownBackEnd();
    gModelWorldHooks = savedHooks_;
    gPortalSet.ambient = savedAmbient_, gPortalSet.ambientTarget = savedAmbientTarget_;
    resetEffects();
    modelManager_reset();
    resetSkeletonManager();
    killScratchMemory();
  }

  void TearDownBackEnd() {
    if (deviceOpen_) closeBackEnd();
    deviceOpen_ = false;
  }

  // One frame on a path, from the drawing layer's defaults. The back end keeps one device for all
  // of a test's frames (opening one costs far more than a frame).
  std::vector<uint32_t> frame(bool hard, const std::function<void()>& scene) {
    auto whole = [&] {
      installTextures();
      scene();
    };
    if (!hard) {
      TearDownBackEnd();
      return software(whole);
    }
    if (!deviceOpen_) openBackEnd();
    deviceOpen_ = true;
    resetDrawing();
    gRenderApi.APIDLLbeginScene();
    gRenderApi.APIDLLclear(3, 0);
    whole();
    gRenderApi.APIDLLendScene();
    return colourOf(windowFrameTarget(0));
  }

  // The anywhere cell of a kind on one path.
  void anywhere(const SKind& kind, bool hard, SCell* cell) {
    cell->tried = true;
    std::vector<uint32_t> pictures[2];
    const SPlace away = kind.away ? *kind.away : kind.worldFixed || kind.keepsAxes ? SPlace{kAway.at, 0} : kAway;
    const SPlace places[2] = {kind.home ? *kind.home : kHome, away};
    for (int i = 0; i < 2; i++) {
      pictures[i] = frame(hard, [&] {
        aimAt(places[i]);
        kind.draw(places[i]);
      });
      const SRect want = kind.worldFixed ? SRect{0, 0, float(kWidth), float(kHeight)}
                                         : projectedBox(places[i], kind.boxMin, kind.boxMax);
      const SRect got = drawnRect(pictures[i]);
      const char* where = i ? "moved" : "at the origin";
      if (const char* dump = getenv("QUELMAR_GOLDEN_DUMP")) {
        std::string file = std::string(dump) + "/drawplace_" + kind.name + (i ? "_moved" : "_home") +
                           (hard ? "_backend.tga" : "_software.tga");
        std::replace(file.begin() + long(strlen(dump)), file.end(), ' ', '_');
        golden::writeTga(file, kWidth, kHeight, pictures[i]);
      }
      char text[160];
      if (got.empty()) {
        cell->differ(std::string("nothing drawn ") + where);
        continue;
      }
      if (got.left < want.left - 1.5f || got.right > want.right + 1.5f || got.top < want.top - 1.5f ||
          got.bottom > want.bottom + 1.5f) {
        snprintf(text, sizeof text, "%s drawn over x %.0f..%.0f y %.0f..%.0f, outside x %.1f..%.1f y %.1f..%.1f", where,
                 got.left, got.right, got.top, got.bottom, want.left, want.right, want.top, want.bottom);
        cell->differ(text);
      }
      const float wide = (got.right - got.left) / std::max(1.0f, want.right - want.left);
      const float tall = (got.bottom - got.top) / std::max(1.0f, want.bottom - want.top);
      if (wide < kind.fill || tall < kind.fill) {
        snprintf(text, sizeof text, "%s drawn %.0f%% as wide and %.0f%% as tall as it stands", where, 100 * wide,
                 100 * tall);
        cell->differ(text);
      }
    }
    const golden::STolerance d = golden::frameDifference(pictures[0], pictures[1]);
    if (d.farFraction > 0.02 || d.mean > 3.0) {
      char text[120];
      snprintf(text, sizeof text, "moved and turned: %.1f%% of pixels differ, mean %.1f", 100 * d.farFraction, d.mean);
      cell->differ(text);
    }
  }

  // The any-order cells of one path: each kind after every other, against the kind alone.
  void anyOrder(bool hard, SCell* cells) {
    std::vector<uint32_t> alone[kKindCount];
    for (int k = 0; k < kKindCount; k++)
      alone[k] = frame(hard, [&] {
        aimAt(kAway);
        kKinds[k].draw(kAway);  // any turn: the sky's differs, but alike alone and after another
      });
    for (int b = 0; b < kKindCount; b++) {
      if (!hard && kKinds[b].backEndOnly) continue;
      cells[b].tried = true;
      for (int a = 0; a < kKindCount; a++) {
        if (a == b || (!hard && kKinds[a].backEndOnly)) continue;
        const std::vector<uint32_t> after = frame(hard, [&] {
          aimAt(kAway);
          kKinds[a].draw(kAway);
          CMini3D::clear(3);
          kKinds[b].draw(kAway);
        });
        const golden::STolerance d = golden::frameDifference(alone[b], after);
        if (d.farFraction > 0.005 || d.mean > 1.0) {
          char text[160];
          snprintf(text, sizeof text, "after %s: %.1f%% of pixels differ", kKinds[a].name, 100 * d.farFraction);
          cells[b].differ(text);
          cells[a].differ(std::string("moves or changes ") + kKinds[b].name);
        }
      }
    }
  }

  bool backEnd_ = false, deviceOpen_ = false;
  SModelWorldHooks savedHooks_{};
  float savedAmbient_ = 0, savedAmbientTarget_ = 0;
  setfix::SceneFiles files_;  // the work folder: the sky's and the moon's files, the crate's model
};

const char* mark(const SCell& c) { return !c.tried ? "-" : c.agrees ? "agree" : "DIFFER"; }

TEST_F(DrawPlace, EveryKindStandsWhereItStandsInAnyOrderOnBothPaths) {
  SCell place[2][kKindCount], order[2][kKindCount];
  for (int path = 0; path < 2; path++) {
    if (path == 1 && !backEnd_) break;
    for (int k = 0; k < kKindCount; k++)
      if (path == 1 || !kKinds[k].backEndOnly) anywhere(kKinds[k], path == 1, &place[path][k]);
    anyOrder(path == 1, order[path]);
  }
  printf("%-12s | %-9s %-9s | %-9s %-9s\n", "kind", "anywhere", "any order", "anywhere", "any order");
  printf("%-12s | %-19s | %-19s\n", "", "software", "back end");
  for (int k = 0; k < kKindCount; k++)
    printf("%-12s | %-9s %-9s | %-9s %-9s\n", kKinds[k].name, mark(place[0][k]), mark(order[0][k]), mark(place[1][k]),
           mark(order[1][k]));
  for (int path = 0; path < 2; path++)
    for (int k = 0; k < kKindCount; k++) {
      const char* on = path ? "back end" : "software";
      EXPECT_TRUE(place[path][k].agrees) << kKinds[k].name << " anywhere, " << on << ": " << place[path][k].why;
      EXPECT_TRUE(order[path][k].agrees) << kKinds[k].name << " in any order, " << on << ": " << order[path][k].why;
    }
}

// An actor drawn bare stands where it stands whatever drawing position the draws before it left
// (a flame or a decal leaves it at its own base, as the drawing layer allows).
TEST_F(DrawPlace, AnActorDrawnOutsideThePassStandsWhereItStandsWhereverThePositionWasLeft) {
  const CVector elsewhere = placed(kAway, {5, -2, 3});
  for (bool hard : {false, true}) {
    if (hard && !backEnd_) break;
    for (const SKind& kind : kKinds) {
      if (kind.draw != drawCrate && kind.draw != drawBulb && kind.draw != drawIrisDoor && kind.draw != drawCharacter &&
          kind.draw != drawPane && kind.draw != drawCurtain && kind.draw != drawShatteredPane &&
          kind.draw != drawBreakable && kind.draw != drawBrokenBreakable && kind.draw != drawPipe)
        continue;
      gBare = true;
      const std::vector<uint32_t> alone = frame(hard, [&] {
        aimAt(kAway);
        kind.draw(kAway);
      });
      const std::vector<uint32_t> after = frame(hard, [&] {
        aimAt(kAway);
        CMini3D::setPosition(&elsewhere);
        kind.draw(kAway);
      });
      gBare = false;
      const golden::STolerance d = golden::frameDifference(alone, after);
      EXPECT_TRUE(d.farFraction <= 0.005 && d.mean <= 1.0) << kind.name << ", " << (hard ? "back end" : "software")
                                                           << ": " << 100 * d.farFraction << "% of pixels differ";
    }
  }
}

// A pane's sheen fades with the pane's own depth before the camera, wherever the pane stands: a
// pane whole and a pane's shards, drawn near the world's origin and far along its axes with the
// camera moved and turned alike, show the same sheen. (The harness's sheen is too faint to tell.)
TEST_F(DrawPlace, AGlassSheenFadesByThePanesDepthWhereverThePaneStands) {
  const SPlace far{{60, 6.25f, 150}, 0.7f};
  for (bool hard : {false, true}) {
    if (hard && !backEnd_) break;
    for (auto draw : {drawPane, drawShatteredPane}) {
      // At the origin with the sheen, far from it with the sheen, and at the origin without it.
      std::vector<uint32_t> pictures[3];
      for (int i = 0; i < 3; i++) {
        const SPlace& place = i == 1 ? far : kHome;
        const uint32_t sheen = i == 2 ? 0xFF000000u : 0xFFFFFFFFu;
        pictures[i] = frame(hard, [&] {
          golden::installTexture("reflect.tif", golden::trueColourImage(8, [&](int, int) { return sheen; }));
          // A set of its own: the pane is lit as its set lights it, not as a set before left it.
          SSetViewScope keep;
          setfix::loadSet(floorUnder(place));
          aimAt(place);
          draw(place);
          gPortalSet.freeMemory();
        });
        if (const char* dump = getenv("QUELMAR_GOLDEN_DUMP"))
          golden::writeTga(std::string(dump) + "/sheen_" + (draw == drawPane ? "pane" : "shards") +
                               (i == 0 ? "_home" : i == 1 ? "_far" : "_none") + (hard ? "_backend.tga" : "_software.tga"),
                           kWidth, kHeight, pictures[i]);
      }
      const char* what = draw == drawPane ? "pane" : "shards";
      const char* on = hard ? "back end" : "software";
      const golden::STolerance shown = golden::frameDifference(pictures[0], pictures[2]);
      EXPECT_GT(shown.farFraction, 0.02) << what << ", " << on << ": no sheen at the origin";
      const golden::STolerance d = golden::frameDifference(pictures[0], pictures[1]);
      // The anywhere tolerance: a turned edge rounds to other pixels in software.
      EXPECT_TRUE(d.farFraction <= 0.02 && d.mean <= 3.0)
          << what << ", " << on << ": far from the origin " << 100 * d.farFraction << "% of pixels differ, mean "
          << d.mean;
    }
  }
}

// A set with fog and no sky model: its sky pass clears the frame to the fog colour, so what lies
// beyond the rooms (a doorway to nothing, the far plane) shows the colour the walls fade into.
using FogSky = DrawPlace;

TEST_F(FogSky, ClearsToTheFogColourOnBothPaths) {
  const uint32_t fog = 0x5A7896;
  auto scene = [&] {
    tools::SBstSet set = setfix::floorSet(0);
    set.fogColour[0] = 0x5A, set.fogColour[1] = 0x78, set.fogColour[2] = 0x96;
    set.fogNear = 10, set.fogFar = 60;
    setfix::loadSet(set);
    gOrvexSet.startScene();
    aimAt(kAway);
    gPortalSet.renderSky();
    gOrvexSet.endScene();
    gPortalSet.freeMemory();
  };
  for (bool hard : {false, true}) {
    if (hard && !backEnd_) break;
    const std::vector<uint32_t> picture = frame(hard, scene);
    int wrong = 0;
    for (uint32_t p : picture)
      for (int shift : {0, 8, 16}) {
        if (std::abs(int((p >> shift) & 255) - int((fog >> shift) & 255)) > 2) {
          wrong++;
          break;
        }
      }
    EXPECT_EQ(wrong, 0) << (hard ? "back end" : "software") << ": the first pixel is 0x" << std::hex
                        << (picture[0] & 0xFFFFFF);
  }
}

}  // namespace drawplace
