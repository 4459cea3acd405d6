/*
 * Keeps one table that pairs the address of each listed hook with its do-nothing bytes, its size
 * and the step that fills it. The macros build the rows, list() holds them in a static array, and
 * layerLinks hands that array out. isLinkIdle and idleLayerLinks work on raw bytes alone, so they
 * need not know a hook's type. The rows hold addresses of live globals, so a check reads the hook
 * as it stands at that moment. A null idle pointer stands for all-zero bytes in both the check and
 * the reset.
 */
#include "core/startup/linklist.h"

#include <cstring>

#include "core/actors/litebulb.h"
#include "core/actors/platform.h"
#include "core/characters/characterentry.h"
#include "core/characters/charsoftbody.h"
#include "core/characters/face.h"
#include "core/creatures/crabboss.h"
#include "core/creatures/creature.h"
#include "core/fx/fxworld.h"
#include "core/game/eventworld.h"
#include "core/game/levelcalls.h"
#include "core/game/mission.h"
#include "core/game/scriptspeech.h"
#include "core/hud/interfacesound.h"
#include "core/physics/collisioninfo.h"
#include "core/sound/sound.h"
#include "core/sound/soundworld.h"
#include "core/state/frametime.h"
#include "core/state/gamecamera.h"
#include "core/state/services.h"
#include "core/weapons/power.h"
#include "engine/base/fatal.h"
#include "engine/base/podaudit.h"
#include "engine/draw/mini3d.h"
#include "engine/model/dfminstance.h"
#include "engine/model/worldhooks.h"
#include "engine/render/hdr.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "engine/softbody/softbsimset.h"
#include "engine/sound/asyncread.h"
#include "engine/sound/sndmain.h"
#include "shape/edshell.h"
#include "wincore/inputscript.h"
#include "wincore/keyboard.h"
#include "wincore/window.h"
#include "wincore/winrun.h"

namespace linklist {

// The do-nothing defaults the filled entries are told apart from. The input links point at the
// input layer's own constants until the game's values replace them; they are constant-initialised,
// so this copy, made at this file's dynamic initialisation, holds them as a fresh program has.
const SCoreServices kIdleServices;
// The members are pointers, so the copy keeps the addresses of the input layer's constants.
// isLinkIdle therefore compares where the links point, not the numbers found there: a game value
// that happens to equal the default still counts as linked.
const SGameInputLinks kIdleInputLinks = gGameInputLinks;

// Each macro gives its values in the order of SLayerLink's members. The initialisers are
// positional, so moving a member there means changing every macro here and the hand-written
// edToolsShell() row.
#define AT_START_UP(table, idle, field) {#table, #field, &table.field, idle, sizeof table.field, ELinkFill::kAtStartUp, nullptr}
// Takes the default from the field of the same name in kIdleServices. SERVICE(loadGame) gives the
// names "gCoreServices" and "loadGame", the slot &gCoreServices.loadGame and the idle value
// &kIdleServices.loadGame.
#define SERVICE(field) AT_START_UP(gCoreServices, &kIdleServices.field, field)
// With no idle pointer, such a row counts as idle only when its slot is all zero, that is, when
// the game's own answer is missing.
#define OWN(table, field) {#table, #field, &table.field, nullptr, sizeof table.field, ELinkFill::kOwnAnswer, nullptr}
// These rows may still be idle right after linkLayers, so a check made then has to look at the
// fill before it calls an idle slot an error.
#define LATER(table, field, why) {#table, #field, &table.field, nullptr, sizeof table.field, ELinkFill::kLaterStep, why}
// The default is an argument, unlike in OWN and LATER, so an entry whose do-nothing state is not
// null can be listed too; each use below passes null.
#define EMPTY(table, field, idle, why) {#table, #field, &table.field, idle, sizeof table.field, ELinkFill::kEmptyOnPurpose, why}
// For a global that is listed as one piece: the name stays empty and the size covers the whole
// object, so one non-zero byte anywhere in it makes the entry count as filled.
#define WHOLE(global, fill, why) {#global, "", &global, nullptr, sizeof global, fill, why}

const SLayerLink* list(int* count) {
  // The rows keep pointers into this object after the call, so soundWorldDefaults must return a
  // reference to something that lives as long as the program. Only four fields of gSoundWorld take
  // their default from it; getHeroPosition, getTimeStep and getRoomType are listed as own answers,
  // which idleLayerLinks leaves alone.
  const SSoundWorld& soundIdle = soundWorldDefaults();
  // Static, because callers go on using the returned pointer. The rows are built on the first
  // call; later calls only set the count again.
  static const SLayerLink kLinks[] = {
      // What the lower game folders ask of the game above them.
      SERVICE(findCharacters),
      SERVICE(findTriggerHeroes),
      SERVICE(takeLiftRequest),
      SERVICE(getRiderRadius),
      SERVICE(getPilotAnalogue),
      SERVICE(getPilotEyePosition),
      SERVICE(pickRespawnActor),
      SERVICE(countActiveCharacters),
      SERVICE(addActiveCharacter),
      SERVICE(getTargetModel),
      SERVICE(getHeroCaptive),
      SERVICE(collideWithSet),
      SERVICE(showLoadProgress),
      SERVICE(cameraJumped),
      SERVICE(currentRoomName),
      SERVICE(roomNameAtPoint),
      SERVICE(currentSetName),
      SERVICE(isGlassShattered),
      SERVICE(isVcrPlaying),
      SERVICE(driveRecordedControls),
      SERVICE(actorDeleted),
      SERVICE(flashHealthBar),
      SERVICE(releaseSpeaker),
      SERVICE(addPowerupMessage),
      SERVICE(savedWeaponPowerLevel),
      SERVICE(drawEffects),
      SERVICE(flareObjective),
      SERVICE(cacheEffectTextures),
      SERVICE(setLitterCount),
      SERVICE(breakageBlast),
      SERVICE(removeHiddenSplats),
      SERVICE(loadGame),
      SERVICE(saveGame),
      SERVICE(saveSlot),
      SERVICE(quickSave),
      SERVICE(newGame),
      SERVICE(setMission),
      SERVICE(setSnapshotMission),
      SERVICE(snapshotMission),
      SERVICE(clearStoredMission),
      SERVICE(captureScores),
      SERVICE(storeSnapshot),
      SERVICE(keepLevelEnd),
      SERVICE(keepOptions),
      SERVICE(levelScore),
      SERVICE(savedPlayTime),
      SERVICE(freeLevelData),
      SERVICE(quickSaveHeld),
      SERVICE(clearQuickSave),
      SERVICE(setRestartFromCheckpoint),
      SERVICE(upgradeHeroGuns),
      SERVICE(ownHeroGuns),
      SERVICE(menuChanged),
      SERVICE(drawIconText),
      SERVICE(cacheControllerIcons),
      SERVICE(savedGunAmmo),
      SERVICE(savedGunOwned),
      SERVICE(gunKind),
      SERVICE(gunMuzzlePoint),
      SERVICE(drawSky),
      SERVICE(bindSpecNoiseTexture),
      SERVICE(readGamepad),
      SERVICE(showBitmap),
      SERVICE(playLevel),
      SERVICE(resumeGame),
      SERVICE(rollCredits),
      SERVICE(drawIdleDim),
      SERVICE(playActorSound),
      SERVICE(stopActorSounds),
      SERVICE(playFootstep),
      SERVICE(linkActorInSet),
      SERVICE(forgetNodeActor),
      SERVICE(removeSetActor),
      SERVICE(isActorVisible),
      SERVICE(hitTestBounds),
      // The music's view of the level, the hero's gun, the characters near him and the script's
      // looping sounds.
      AT_START_UP(gSoundWorld, &soundIdle.getLevelIndex, getLevelIndex),
      AT_START_UP(gSoundWorld, &soundIdle.getHeroGun, getHeroGun),
      AT_START_UP(gSoundWorld, &soundIdle.getAwakeCharacters, getAwakeCharacters),
      AT_START_UP(gSoundWorld, &soundIdle.restartLoopingSfx, restartLoopingSfx),
      // The cameras in use, which explosions, respawns and the set's room distances read.
      WHOLE(gGameCameras, ELinkFill::kAtStartUp, nullptr),
      // The engine's and the window layer's links to the game.
      WHOLE(gDismemberHook, ELinkFill::kAtStartUp, nullptr),
      AT_START_UP(gModelWorldHooks, nullptr, renderMeshParts),
      AT_START_UP(gModelWorldHooks, nullptr, renderPackets),
      AT_START_UP(gModelWorldHooks, nullptr, isRenderingToTexture),
      AT_START_UP(gModelWorldHooks, nullptr, executeEvent),
      AT_START_UP(gModelWorldHooks, nullptr, debugFont),
      AT_START_UP(gSoftBsimSetLinks, nullptr, gatherFaces),
      AT_START_UP(gSoftBsimSetLinks, nullptr, sweepSphere),
      WHOLE(gSoundPoller, ELinkFill::kAtStartUp, nullptr),
      AT_START_UP(gGameInputLinks, &kIdleInputLinks.lastFrameTime, lastFrameTime),
      AT_START_UP(gGameInputLinks, &kIdleInputLinks.timeFactor, timeFactor),
      AT_START_UP(gGameInputLinks, &kIdleInputLinks.vibratingController, vibratingController),
      AT_START_UP(gBusyHooks, nullptr, begin),
      AT_START_UP(gBusyHooks, nullptr, end),
      AT_START_UP(gBusyHooks, nullptr, count),
      LATER(gMini3DWindowHooks, mainWindow, "createMainWindow"),
      LATER(gMini3DWindowHooks, applyVideoMode, "createMainWindow"),
      LATER(gMini3DWindowHooks, processMessages, "createMainWindow"),
      LATER(gKeptTextureHooks, exchange, "the render back end's table fill"),
      LATER(gKeptTextureHooks, generation, "the render back end's table fill"),
      LATER(gKeptTextureHooks, copy, "the render back end's table fill"),
      WHOLE(gInputScriptStep, ELinkFill::kEmptyOnPurpose, "set only while a key script drives the game"),
      // Hooks the lower layers read that are filled through their setters.
      WHOLE(gBreakerDamageHandler, ELinkFill::kAtStartUp, nullptr),
      WHOLE(inputscript::gMenuQuery, ELinkFill::kAtStartUp, nullptr),
      WHOLE(inputscript::gLevelQuery, ELinkFill::kAtStartUp, nullptr),
      WHOLE(gSoundTimer, ELinkFill::kLaterStep, "CSound::init"),
      WHOLE(gAsyncReadFunctions, ELinkFill::kLaterStep, "CSound::init"),
      WHOLE(gRenderBackEnd, ELinkFill::kLaterStep, "registerRenderBackEnd, where OpenGL opens; none: software drawing"),
      WHOLE(gDebugLogClock, ELinkFill::kLaterStep, "winMain's startFrameDebugLog"),
      WHOLE(gPodAuditReport, ELinkFill::kLaterStep, "installEdToolsShell"),
      {"edToolsShell()", "", &edToolsShell(), nullptr, sizeof(SEdToolsShell), ELinkFill::kLaterStep,
       "installEdToolsShell"},
      LATER(frametime::gClocks, clock, "the game loop and the front end's loop, in headless runs; else the timer"),
      EMPTY(frametime::gClocks, headlessObserver, nullptr, "only benches and tests watch the headless clock"),
      // Tables that hold the game's own answer from the start; tests put fakes in their place.
      OWN(gFxWorld, collide),
      OWN(gFxWorld, collidePortals),
      OWN(gFxWorld, findRoomAtPoint),
      OWN(gFxWorld, isRoomVisible),
      OWN(gFxWorld, isSurfaceHidden),
      OWN(gFxWorld, renderMode),
      OWN(gCreatureCalls, bloodBurst),
      OWN(gCreatureCalls, addScore),
      OWN(gCreatureCalls, playSound),
      OWN(gCreatureCalls, stopSound),
      OWN(gCreatureCalls, startEffect),
      OWN(gCreatureCalls, isEffectActive),
      OWN(gCreatureCalls, stopEffect),
      OWN(gCreatureCalls, setEffectPos),
      OWN(gCreatureCalls, addLight),
      OWN(gCrabBossSounds, play),
      OWN(gCrabBossSounds, stop),
      OWN(gCrabBossSounds, isPlaying),
      OWN(gInterfaceSoundCalls, start),
      OWN(gInterfaceSoundCalls, isPlaying),
      OWN(gInterfaceSoundCalls, stop),
      OWN(gInterfaceSoundCalls, setVolume),
      OWN(gCharacterSoftBodyCalls, findList),
      OWN(gCharacterSoftBodyCalls, bindToModel),
      OWN(gCharacterSoftBodyCalls, applyValues),
      OWN(gCharacterSoftBodyCalls, reset),
      OWN(gCharacterSoftBodyCalls, startFromPose),
      OWN(gCharacterSoftBodyCalls, setPosition),
      OWN(gCharacterSoftBodyCalls, followCharacter),
      OWN(gCharacterSoftBodyCalls, setAnimatedTargets),
      OWN(gCharacterSoftBodyCalls, step),
      OWN(gCharacterSoftBodyCalls, isSettled),
      OWN(gCharacterSoftBodyCalls, setFloor),
      OWN(gCharacterSoftBodyCalls, hold),
      OWN(gCharacterSoftBodyCalls, release),
      OWN(gCharacterSoftBodyCalls, applyHit),
      OWN(gCharacterSoftBodyCalls, applyExplosion),
      OWN(gSoundSetAudio, isPlaying),
      OWN(gSoundSetAudio, stop),
      OWN(gSoundSetAudio, pickSample),
      OWN(gSoundSetAudio, distanceSqToListener),
      OWN(gSoundSetAudio, play),
      OWN(gSpeechAudio, playbackSeconds),
      OWN(gSpeechAudio, moveTo),
      OWN(gScriptSpeechSound, sampleLength),
      OWN(gScriptSpeechSound, play),
      OWN(gMissionLoaders, loadGeometry),
      OWN(gMissionLoaders, loadPackage),
      OWN(gLevelCalls, loadMission),
      OWN(gLevelCalls, resetMission),
      OWN(gLevelCalls, freeMission),
      OWN(gLevelCalls, resetCaches),
      OWN(gLevelCalls, gameLoop),
      OWN(gLevelCalls, playMovie),
      OWN(gLevelCalls, gameOverMenuFrame),
      OWN(gLevelCalls, cacheTextures),
      OWN(gLevelCalls, updateMenu),
      OWN(gLevelCalls, drawFrame),
      OWN(gLevelCalls, present),
      OWN(gHDRCameraSteps, applyCameraToBackBuffer),
      OWN(gHDRCameraSteps, applyCamera),
      OWN(gPlatformShared, disturbWater),
      OWN(gSoundWorld, getHeroPosition),
      OWN(gSoundWorld, getTimeStep),
      OWN(gSoundWorld, getRoomType),
      WHOLE(gWorldEffect, ELinkFill::kOwnAnswer, nullptr),
      WHOLE(gLiteBulbAddLight, ELinkFill::kOwnAnswer, nullptr),
      OWN(gPowerFeedback, start),
      OWN(gSound, engineStart),
      // The level watch's steps: the tests' level reports fill them; the shipped game watches nothing.
      EMPTY(gLevelCalls, levelStarted, nullptr, "the level watch's step; the shipped game watches nothing"),
      EMPTY(gLevelCalls, levelFrame, nullptr, "the level watch's step; the shipped game watches nothing"),
      EMPTY(gLevelCalls, levelEnded, nullptr, "the level watch's step; the shipped game watches nothing"),
  };
  *count = int(sizeof kLinks / sizeof kLinks[0]);
  return kLinks;
}

#undef AT_START_UP
#undef SERVICE
#undef OWN
#undef LATER
#undef EMPTY
#undef WHOLE

// Serves as the null test for a slot whose type is not known here, as a null pointer is all zero
// bytes on the usual platforms. The first non-zero byte ends the search with false; a size of 0
// gives true.
bool allZero(const void* slot, uint32_t size) {
  const unsigned char* p = static_cast<const unsigned char*>(slot);
  for (uint32_t i = 0; i < size; i++)
    if (p[i]) return false;
  return true;
}

}  // namespace linklist

const SLayerLink* layerLinks(int* count) { return linklist::list(count); }

// With an idle pointer the bytes must equal the stored default; without one they must all be zero.
// For example, currentRoomName matches kIdleServices before linkEventList runs, which gives true;
// afterwards it holds the address of eventlinking's function, which gives false. The fill plays no
// part, so the answer tells what the slot holds, not whether that is right for its kind.
bool isLinkIdle(const SLayerLink& link) {
  return link.idle ? std::memcmp(link.slot, link.idle, link.size) == 0 : linklist::allZero(link.slot, link.size);
}

// Resets slots only. The fatal-error steps and settings sections that linkLayers registers are not
// rows, so they stay registered. Calling linkLayers afterwards fills the slots again.
void idleLayerLinks() {
  int count = 0;
  const SLayerLink* links = layerLinks(&count);
  for (int i = 0; i < count; i++) {
    // The other kinds must keep their contents: a kOwnAnswer slot has held its answer from the
    // start, and a kLaterStep slot is filled by a step of its own, so a new call of linkLayers
    // could not be relied on to bring either back.
    if (links[i].fill != ELinkFill::kAtStartUp) continue;
    // The list hands slots out as const because its other readers only look. The cast is allowed
    // because start-up writes to these same globals, so none of them may be declared const.
    void* slot = const_cast<void*>(links[i].slot);
    // The bytes are overwritten without running an assignment or destructor, so a slot listed as
    // kAtStartUp must be plain data such as a function pointer; an object that owns memory would
    // lose track of it here.
    if (links[i].idle)
      std::memcpy(slot, links[i].idle, links[i].size);
    else
      std::memset(slot, 0, links[i].size);
  }
}
