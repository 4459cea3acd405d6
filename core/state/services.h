// What the lower folders of the game need from the game above them: the characters that doors,
// triggers, lifts, spawns, chains, piloted cameras and the reticle ask about, the set that the
// physics bodies collide with, and the rooms, panes and recorder the event list's conditions
// read. One record, filled at start-up (linkLayers); until then every entry is a harmless default
// that answers "nothing", so a test or tool that links nothing runs safely and a test replaces
// only the entries it needs. The game thread's only: it is filled before any other thread starts.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class CCollisionInfo;
class COrvexActor;
struct CMaterial;
class CDeformableModelInstance;
class CFont;
struct SCharacterControls;

enum : int { kLiftRequestUp = 0, kLiftRequestDown = 1 };

// How playActorSound starts a sound (flags, combined).
enum : int { kActorSoundAt = 0, kActorSoundFollow = 1, kActorSoundDelayed = 2 };

// The stages of the set's world pass at which the effects draw their part, in drawing order.
enum EEffectsStage : int {
  kEffectsSplats,     // the blood splats on the rooms, before anything stands on them
  kEffectsSolid,      // the fire's solid pieces and the litter, before the actors
  kEffectsBlended,    // the fire's blended pieces and the blood in the air, before the weather
  kEffectsReticle,    // the target reticle, after the weather
  kEffectsParticles,  // the particle effects, with the fog off, before the post pass
  kEffectsAfterPost,  // the particle effects drawn over the post pass
};

struct SPilotAnalogue {
  float verticalLook;  // the control block's fifth word
  float forward;       // sixth
  float turn;          // eighth
};

struct SCoreServices {
  // Up to capacity characters whose bounds touch the sphere (a door's auto-close test).
  int (*findCharacters)(const CVector& centre, float radius, COrvexActor** out, int capacity);
  // The heroes a trigger looks for, in hero-list order.
  int (*findTriggerHeroes)(COrvexActor** out, int capacity);
  // Reads and clears one lift request of the riding character's control block; false when unset.
  bool (*takeLiftRequest)(COrvexActor* character, int request);
  // The riding character's collision radius.
  float (*getRiderRadius)(COrvexActor* character);
  // A piloting character's control block; false when it has none.
  bool (*getPilotAnalogue)(COrvexActor* pilot, SPilotAnalogue* out);
  // A piloting character's eye point in its own space; false when it has none.
  bool (*getPilotEyePosition)(COrvexActor* pilot, CVector* out);
  // A creature of the class expression the mission can bring back, or null.
  COrvexActor* (*pickRespawnActor)(const char* classExpression);
  // The set pass's table of active characters: its count and the append.
  int (*countActiveCharacters)();
  void (*addActiveCharacter)(COrvexActor* character);
  // The skinned model of a chain's target, null when it carries none.
  CDeformableModelInstance* (*getTargetModel)(COrvexActor* target);
  // The character the first hero holds captive, null for none.
  COrvexActor* (*getHeroCaptive)();
  // The set's collision query (the physics bodies against the set): true with the query filled at
  // the nearest hit; false when nothing is hit, and always without a set.
  bool (*collideWithSet)(CCollisionInfo* query);
  // The loading screen's status line while a level loads (the set reports its geometry load).
  void (*showLoadProgress)(const char* text);
  // The game camera cut to a new place: the portal set is told (its camera-jumped flag).
  void (*cameraJumped)();

  // What the event list's conditions ask of the world, glass panes and the input recorder.
  // The name of the room the camera is in; "" when there is none.
  const char* (*currentRoomName)();
  // The name of the room holding the point; null outside every room.
  const char* (*roomNameAtPoint)(const CVector& point);
  // The current set's name as the mission gave it; "" for none.
  const char* (*currentSetName)();
  // Whether a glass pane is shattered.
  bool (*isGlassShattered)(COrvexActor* glass);
  // Whether the input recorder plays a recording.
  bool (*isVcrPlaying)();
  // When the input recorder plays the character back: fills its controls for the step (all clear
  // once the recording has ended) and answers true; false for any other character.
  bool (*driveRecordedControls)(COrvexActor* character, SCharacterControls* controls, float timeStep);

  // An actor is being deleted: the layers above forget every pointer they keep to it.
  void (*actorDeleted)(COrvexActor* actor);
  // The HUD's health bar told of a hit on the character.
  void (*flashHealthBar)(COrvexActor* character, float amount);
  // The script forgets the character as its current speaker.
  void (*releaseSpeaker)(COrvexActor* character);
  // A powerup message of the message kind on the HUD, with the actor's icon.
  void (*addPowerupMessage)(int kind, const char* text, COrvexActor* source);
  // The whole weapon power level of the game's save-game snapshot.
  int32_t (*savedWeaponPowerLevel)();

  // What the set asks of the effects above it: its world pass draws their part at each stage; the
  // aura view flares an objective (a glow the size of its box at its centre); the set's textures
  // bring the reticle's; a level's set asks for its litter; a breakable wall gone to pieces throws
  // its blast (seen, harming nobody) and drops the splats on the parts it hid.
  void (*drawEffects)(EEffectsStage stage);
  void (*flareObjective)(const CVector& centre, float size);
  void (*cacheEffectTextures)();
  void (*setLitterCount)(int count);
  void (*breakageBlast)(const CVector& centre);
  void (*removeHiddenSplats)();

  // What the menus ask of the game above them: its saved games and snapshots, the quick save,
  // the hero's guns for the cheats, freeing a level, the event log and the controller's icons.
  // A load or save answers the menus' result code (0: nothing to do).
  int32_t (*loadGame)(const char* fileName);                  // 5 on success, 0 after its message
  int32_t (*saveGame)(const char* fileName, uint8_t resume);  // 2 when it closed the menus
  int32_t (*saveSlot)(int32_t slot);                          // a save list's row 0..5 chosen
  void (*quickSave)();                                        // the quick save under its own name
  // A fresh snapshot; storeCopy: its play time 0, and it becomes the stored one too.
  void (*newGame)(int32_t difficulty, uint8_t storeCopy);
  void (*setMission)(const char* name);          // the mission of both snapshots
  void (*setSnapshotMission)(const char* name);  // the snapshot's mission only
  const char* (*snapshotMission)();              // the snapshot's mission; "" for none
  void (*clearStoredMission)();
  void (*captureScores)(uint8_t withWeapons);  // the running game into the snapshot
  void (*storeSnapshot)();                     // the stored snapshot becomes the snapshot
  // The stored mission, settings, scores and guns into both snapshots (a level's end).
  void (*keepLevelEnd)();
  // The options screen's settings, with the scores and guns, into both snapshots.
  void (*keepOptions)();
  int32_t (*levelScore)(int32_t level);  // the snapshot's score of a level 0..9
  float (*savedPlayTime)();              // the current save's play time in seconds
  void (*freeLevelData)();               // every actor, the caches, the set, the script
  uint8_t (*quickSaveHeld)();
  void (*clearQuickSave)();
  void (*setRestartFromCheckpoint)(uint8_t on);   // the next level start restores the quick save
  void (*upgradeHeroGuns)();                      // each gun's level rounded and raised by one
  void (*ownHeroGuns)();                          // every gun marked as owned
  void (*menuChanged)(int32_t from, int32_t to);  // the open screen changed (the event log)
  // Text with the controller's button icons in it; the default prints it plain in white.
  void (*drawIconText)(int32_t x, int32_t y, CFont* font, const char* text);
  // The controller icons' textures into the cache.
  void (*cacheControllerIcons)();

  // What the hero's set-up reads of the current save record, by gun slot 0..7: the gun's
  // ammunition and whether the hero owns it (none and not owned outside the slots).
  int32_t (*savedGunAmmo)(int32_t slot);
  bool (*savedGunOwned)(int32_t slot);
  // What a muzzle flash asks of the weapon that fired it: its gun kind (-1 for an actor that is no
  // gun) and its muzzle point in its own frame (the origin for an actor that is no weapon).
  int32_t (*gunKind)(COrvexActor* weapon);
  CVector (*gunMuzzlePoint)(COrvexActor* weapon);

  // The game object's behaviour the folders below it call (core/game/game.h): the sky and the
  // set's fallback environment texture, the pad mapping into a player character's control block,
  // a full-screen picture shown for some seconds, a level's play, a loaded game resumed, the
  // credits roll and the idle dim over the front end.
  void (*drawSky)();
  void (*bindSpecNoiseTexture)(int stage);
  void (*readGamepad)(SCharacterControls* controls, int32_t playerIndex);
  void (*showBitmap)(const char* name, float seconds);
  void (*playLevel)(const char* path);
  void (*resumeGame)();
  void (*rollCredits)();
  void (*drawIdleDim)();

  // What the actor base asks of the sound and the set above it (core/state/orvexactor.h). A sound
  // by reference for an actor: at the point, or following it (kActorSoundFollow: the point is read
  // for the voice's life), after a delay in seconds (kActorSoundDelayed); the sound's handle, 0 when
  // nothing started. The actor's voices stopped; its footstep on a ground type (the handle of the
  // oldest footstep still kept). Linking the actor into the set's tree and rooms, the tree node's
  // list of actors forgetting it as it unlinks, removing it from the set's list (its destructor),
  // whether the set sees it this frame, and its base hit test: a query of class 7 against its box,
  // in its frame, answered at the nearest hit.
  uint32_t (*playActorSound)(COrvexActor* actor, const char* reference, const CVector* at, float delay, int flags);
  void (*stopActorSounds)(COrvexActor* actor);
  uint32_t (*playFootstep)(COrvexActor* actor, const CVector& at, int groundType, float volume, const char* baseName);
  void (*linkActorInSet)(COrvexActor* actor);
  void (*forgetNodeActor)(int node, COrvexActor* actor);
  void (*removeSetActor)(COrvexActor* actor);
  bool (*isActorVisible)(COrvexActor* actor);
  bool (*hitTestBounds)(COrvexActor* actor, CCollisionInfo* query);

  // Every entry back at its do-nothing default.
  SCoreServices();
};
extern SCoreServices gCoreServices;
