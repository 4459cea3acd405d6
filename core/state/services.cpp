/*
 * Supplies plain default functions for the service record and builds the one shared record from
 * them, so a caller can call through an entry without first testing it for null. Queries answer
 * with a value that means nothing was found, such as 0, false, null or an empty string. Entries
 * with the same signature often share one function, whose name then fits only some of them.
 * Replacing a service means assigning another function to its entry.
 */
#include "core/state/services.h"

#include "engine/draw/font.h"

namespace coreservices {

// The count of 0 is the whole answer: the output array is left unwritten, so a caller must go by
// the count.
int findNoCharacters(const CVector&, float, COrvexActor**, int) { return 0; }
int findNoHeroes(COrvexActor**, int) { return 0; }
bool takeNoRequest(COrvexActor*, int) { return false; }
// The character isn't read, so this gives a non-zero radius even for a null pointer.
float riderRadius(COrvexActor*) { return 1.0f; }
// False leaves the output struct unwritten, so a caller must test the result before reading the
// fields. The same holds for the eye position below.
bool noAnalogue(COrvexActor*, SPilotAnalogue*) { return false; }
bool noEyePosition(COrvexActor*, CVector*) { return false; }
COrvexActor* pickNothing(const char*) { return nullptr; }
int countNone() { return 0; }
// Serves four entries that take one actor: the active-character append, stopping its sounds,
// linking it into the set and removing it from the set.
void addNothing(COrvexActor*) {}
CDeformableModelInstance* noModel(COrvexActor*) { return nullptr; }
COrvexActor* noCaptive() { return nullptr; }
// The query stays as the caller filled it, so only the result tells that nothing was hit.
bool collideWithNothing(CCollisionInfo*) { return false; }
void showNothing(const char*) {}
// Fills the entries that have neither arguments nor a result, except for the two that use
// cacheNothing.
void noSet() {}
// An empty string and not null, so the result can be compared without a test; it answers for both
// the room and the set name.
const char* noRoom() { return ""; }
// Null here, unlike noRoom, because this query uses null for a point outside every room; callers
// must test it before comparing.
const char* noRoomAt(const CVector&) { return nullptr; }
bool notShattered(COrvexActor*) { return false; }
bool notPlaying() { return false; }
// The controls are left untouched, so whatever the caller put there stays in force.
bool notRecorded(COrvexActor*, SCharacterControls*, float) { return false; }
void noFlash(COrvexActor*, float) {}
void releaseNobody(COrvexActor*) {}
void noPowerupMessage(int, const char*, COrvexActor*) {}
int32_t noWeaponPowerLevel() { return 0; }
void drawNoEffects(EEffectsStage) {}
void flareNothing(const CVector&, float) {}
void cacheNothing() {}
void noLitter(int) {}
void noBlast(const CVector&) {}

void forgetNothing(COrvexActor*) {}

// The load, save and slot defaults all answer 0, so none of them reports that a file was read or
// written.
int32_t noLoad(const char*) { return 0; }
int32_t noSave(const char*, uint8_t) { return 0; }
int32_t noSlot(int32_t) { return 0; }
void noNewGame(int32_t, uint8_t) {}
// Serves both mission setters and playLevel, which share its signature.
void noMission(const char*) {}
void forgetNoNodeActor(int, COrvexActor*) {}
const char* emptyMission() { return ""; }
void noCapture(uint8_t) {}
int32_t noScore(int32_t) { return 0; }
float noPlayTime() { return 0.0f; }
uint8_t noQuickSave() { return 0; }
void noFlag(uint8_t) {}
void noMenuChange(int32_t, int32_t) {}
int32_t noSavedAmmo(int32_t) { return 0; }
bool notOwned(int32_t) { return false; }
int32_t noGunKind(COrvexActor*) { return -1; }
// The muzzle point is in the weapon's own frame, so the zero vector means the weapon's origin, not
// the world's.
CVector muzzleAtOrigin(COrvexActor*) { return CVector(0, 0, 0); }
void bindNothing(int) {}
void readNoPad(SCharacterControls*, int32_t) {}
void showNoPicture(const char*, float) {}
uint32_t noActorSound(COrvexActor*, const char*, const CVector*, float, int) { return 0; }
uint32_t noFootstep(COrvexActor*, const CVector&, int, float, const char*) { return 0; }
bool notVisible(COrvexActor*) { return false; }
bool noHit(COrvexActor*, CCollisionInfo*) { return false; }
// The one default that does visible work: the string is drawn as it stands, with no icons put in,
// so text still shows before the real service is set. A null font draws nothing.
void printPlain(int32_t x, int32_t y, CFont* font, const char* text) {
  if (font) font->printAt(x, y, 0xFFFFFFFFu, 0, text);
}
}  // namespace coreservices

// The members have no initialisers of their own, so a new entry needs a line here too, or a record
// built on the stack would hold an indeterminate pointer. Members are set in declaration order, so
// the list follows the header. Assigning a freshly built record to the shared one undoes every
// replacement.
SCoreServices::SCoreServices()
    : findCharacters(coreservices::findNoCharacters),
      findTriggerHeroes(coreservices::findNoHeroes),
      takeLiftRequest(coreservices::takeNoRequest),
      getRiderRadius(coreservices::riderRadius),
      getPilotAnalogue(coreservices::noAnalogue),
      getPilotEyePosition(coreservices::noEyePosition),
      pickRespawnActor(coreservices::pickNothing),
      countActiveCharacters(coreservices::countNone),
      addActiveCharacter(coreservices::addNothing),
      getTargetModel(coreservices::noModel),
      getHeroCaptive(coreservices::noCaptive),
      collideWithSet(coreservices::collideWithNothing),
      showLoadProgress(coreservices::showNothing),
      cameraJumped(coreservices::noSet),
      currentRoomName(coreservices::noRoom),
      roomNameAtPoint(coreservices::noRoomAt),
      currentSetName(coreservices::noRoom),
      isGlassShattered(coreservices::notShattered),
      isVcrPlaying(coreservices::notPlaying),
      driveRecordedControls(coreservices::notRecorded),
      actorDeleted(coreservices::forgetNothing),
      flashHealthBar(coreservices::noFlash),
      releaseSpeaker(coreservices::releaseNobody),
      addPowerupMessage(coreservices::noPowerupMessage),
      savedWeaponPowerLevel(coreservices::noWeaponPowerLevel),
      drawEffects(coreservices::drawNoEffects),
      flareObjective(coreservices::flareNothing),
      cacheEffectTextures(coreservices::cacheNothing),
      setLitterCount(coreservices::noLitter),
      breakageBlast(coreservices::noBlast),
      removeHiddenSplats(coreservices::cacheNothing),
      loadGame(coreservices::noLoad),
      saveGame(coreservices::noSave),
      saveSlot(coreservices::noSlot),
      quickSave(coreservices::noSet),
      newGame(coreservices::noNewGame),
      setMission(coreservices::noMission),
      setSnapshotMission(coreservices::noMission),
      snapshotMission(coreservices::emptyMission),
      clearStoredMission(coreservices::noSet),
      captureScores(coreservices::noCapture),
      storeSnapshot(coreservices::noSet),
      keepLevelEnd(coreservices::noSet),
      keepOptions(coreservices::noSet),
      levelScore(coreservices::noScore),
      savedPlayTime(coreservices::noPlayTime),
      freeLevelData(coreservices::noSet),
      quickSaveHeld(coreservices::noQuickSave),
      clearQuickSave(coreservices::noSet),
      setRestartFromCheckpoint(coreservices::noFlag),
      upgradeHeroGuns(coreservices::noSet),
      ownHeroGuns(coreservices::noSet),
      menuChanged(coreservices::noMenuChange),
      drawIconText(coreservices::printPlain),
      cacheControllerIcons(coreservices::noSet),
      savedGunAmmo(coreservices::noSavedAmmo),
      savedGunOwned(coreservices::notOwned),
      gunKind(coreservices::noGunKind),
      gunMuzzlePoint(coreservices::muzzleAtOrigin),
      drawSky(coreservices::noSet),
      bindSpecNoiseTexture(coreservices::bindNothing),
      readGamepad(coreservices::readNoPad),
      showBitmap(coreservices::showNoPicture),
      playLevel(coreservices::noMission),
      resumeGame(coreservices::noSet),
      rollCredits(coreservices::noSet),
      drawIdleDim(coreservices::noSet),
      playActorSound(coreservices::noActorSound),
      stopActorSounds(coreservices::addNothing),
      playFootstep(coreservices::noFootstep),
      linkActorInSet(coreservices::addNothing),
      forgetNodeActor(coreservices::forgetNoNodeActor),
      removeSetActor(coreservices::addNothing),
      isActorVisible(coreservices::notVisible),
      hitTestBounds(coreservices::noHit) {}

// Built during static initialisation: a global constructor in another source file may run earlier
// and find null entries, so calls belong after start-up.
SCoreServices gCoreServices;
