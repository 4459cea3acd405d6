// Reading the mission file: versions, root and set names, the classes with their save versions,
// the actors' names and property blocks, and the hero.
#include <cstdio>
#include <cstring>

#include "core/game/mission.h"
#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "core/state/propexchange.h"
#include "core/fx/effects.h"
#include "core/fx/gore.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "shape/edtools.h"

namespace missionfile {

// Compared for equality, unlike the mission version, which may lie anywhere from 7 to
// kMissionVersion. saveToStream writes the same 4 as a plain number, so the two must change
// together.
constexpr int kActorFormatVersion = 4;
constexpr const char* kWho = "COrvexMission::load";

// The file has a comment line before each section. It is skipped unread, so its wording is free
// but its place is not: one line too many or too few shifts all the reads that follow.
void skipCommentLine(CInStream* stream) {
  if (skipLines(stream, 1) < 0) FATAL("%s - unexpected end of the mission file", kWho);
}

// Ends the program when no number can be read, so callers need no error path. The sign and size of
// the value are left to the caller to check.
int32_t readCount(CInStream* stream, const char* what) {
  int32_t value = 0;
  if (readFormatted(stream, "%d\n", &value) != 1) FATAL("%s - can't read the %s", kWho, what);
  return value;
}

// The root name becomes file names (the package and the script): one word of letters, digits,
// "_" and "-", so that no name from data reaches outside the data tree.
bool isRootName(const char* name) {
  if (!name[0]) return false;
  for (const char* c = name; *c; c++) {
    bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
    bool digit = *c >= '0' && *c <= '9';
    if (!letter && !digit && *c != '_' && *c != '-') return false;
  }
  return true;
}

// Gives null when the class CCharacter is not registered, which load then treats as having no
// hero.
CCharacter* asCharacter(COrvexActor* actor) {
  // The character classes are registered with the characters.
  SActorType* character = findActorType("CCharacter");
  return character ? static_cast<CCharacter*>(castActor(actor, character->hash)) : nullptr;
}

// The hero placeholder of old missions becomes the hero: a new main character in its place.
COrvexActor* replaceHeroPlaceholder(COrvexMission* mission) {
  // Compared by hash, so the placeholder class is recognised from each actor's type without a
  // string compare.
  uint32_t placeholder = hashActorTypeName("CHeroPlaceholder");
  for (COrvexActor* a = mission->actorList; a; a = a->missionNext) {
    if (a->getActorType()->hash != placeholder) continue;
    COrvexActor* hero = createActorByName("CMainCharacter");
    mission->nameActorFromClass(hero);
    mission->addActor(hero);
    hero->position = a->position;
    hero->locationTag = a->locationTag;
    hero->orientation = a->orientation;
    // The old actor goes last, once its place, location tag and orientation are copied. The loop
    // must end here, since stepping on would read missionNext from a deleted actor; a second
    // placeholder would therefore stay in the list.
    deleteActor(a);
    return hero;
  }
  return nullptr;
}

}  // namespace missionfile

using missionfile::kWho;

// Loads a mission from the "world" data. The old mission is freed before the file is opened, so
// there is nothing to fall back on if the open fails, and that ends the program. With keepCaches
// the asset caches survive, for starting a level again.
void COrvexMission::load(const char* fileName, bool keepCaches) {
  freeMemory();
  if (!keepCaches) resetCaches();
  resetEffects();
  debugPrintf("MISSION: load '%s' {\n", fileName);
  CInStreamFile stream;
  if (!stream.open("world", fileName, 0)) FATAL("COrvexMission::load - Unable to open file %s", fileName);
  // Borrowed from the caller for the length of the load and set back to null below, so that it
  // does not outlive the caller's string.
  gExchangeSource = fileName;
  loadFromStream(&stream, keepCaches);
  gExchangeSource = nullptr;
  stream.close();
  debugPrintf("MISSION: } Loaded '%s'\n", fileName);
}

// Reads the sections strictly in file order, each after its comment line. The clearing is repeated
// here so that a mission read straight from a stream also starts with no actors. Class versions
// come before the actors, and actors are all created before the first property block is read.
void COrvexMission::loadFromStream(CInStream* stream, bool keepCaches) {
  freeMemory();
  if (!keepCaches) resetCaches();
  resetEffects();

  missionfile::skipCommentLine(stream);
  int32_t version = 0, actorFormat = 0;
  if (readFormatted(stream, "%d,%d\n", &version, &actorFormat) != 2) FATAL("%s - can't read the mission version", kWho);
  // A newer file is refused because its layout is unknown here; the oldest layout still read is 7.
  if (version > kMissionVersion)
    FATAL("Invalid mission version number: %d, current version is %d.  (You probably have an old .exe)", version,
          kMissionVersion);
  if (version < 7) FATAL("This mission uses mission version %d, which we don't support anymore!", version);
  if (actorFormat != missionfile::kActorFormatVersion)
    FATAL("This mission uses actor format version %d, which we don't support anymore!", actorFormat);
  missionVersion = version;

  // Every text field is read one byte longer than it may be, so that an over-long value shows.
  missionfile::skipCommentLine(stream);
  char root[sizeof rootName + 1] = "";
  if (readFormatted(stream, "%s\n", root) != 1) FATAL("%s - can't read the mission's root name", kWho);
  if (strlen(root) >= sizeof rootName) FATAL("%s - root name longer than %d characters", kWho, int(sizeof rootName) - 1);
  if (!missionfile::isRootName(root)) FATAL("COrvexMission::load - bad root name '%s'", root);
  // The length check above leaves room for the terminator, so this fixed-size copy brings it
  // along.
  memcpy(rootName, root, sizeof rootName);
  memcpy(description, root, sizeof description);

  missionfile::skipCommentLine(stream);
  // Versions 7 and 8 have a set count before the set name, and it must be 1. From version 9 on the
  // name follows directly.
  if ((version == 7 || version == 8) && missionfile::readCount(stream, "set count") != 1)
    FATAL("Missions with multiple sets no longer supported");
  char set[sizeof setName + 1] = "";
  // Read as a whole line rather than as one word, so a set path may contain spaces, which the root
  // name may not.
  if (readLine(stream, set, int(sizeof set)) < 0) FATAL("%s - can't read the set name", kWho);
  if (strlen(set) >= sizeof setName) FATAL("%s - set name longer than %d characters", kWho, int(sizeof setName) - 1);
  memcpy(setName, set, sizeof setName);

  missionfile::skipCommentLine(stream);
  // Must run before the class lines are read, or it would overwrite the versions they store.
  setActorTypeLoadVersionsToOne();
  int32_t classCount = missionfile::readCount(stream, "class count");
  for (int i = 0; i < classCount; i++) {
    char className[sizeof(SActorType::name) + 1] = "corrupt!";
    int32_t classVersion = 0;
    if (readFormatted(stream, "%s %d\n", className, &classVersion) != 2)
      FATAL("%s - can't read class line %d", kWho, i + 1);
    if (strlen(className) >= sizeof(SActorType::name))
      FATAL("%s - class name too long on class line %d", kWho, i + 1);
    SActorType* type = findActorType(className);
    // A class that is no longer registered is passed over, together with its version check; its
    // line alone does not stop the load.
    if (!type) continue;
    if (classVersion > type->latestVersion)
      FATAL("Actor type %s is saved in mission in format version %d, but the latest version this .EXE supports is %d!",
            className, classVersion, type->latestVersion);
    // Actor blocks are read later, so the version each class was saved in has to be in place by
    // then. Classes without a loadVersion pointer skip this.
    if (type->loadVersion) *type->loadVersion = classVersion;
  }

  missionfile::skipCommentLine(stream);
  int32_t actorCount = missionfile::readCount(stream, "actor count");
  if (actorCount < 0) FATAL("%s - negative actor count %d", kWho, actorCount);
  // Checked before the first actor is created, so an oversized file stops here and not halfway
  // through filling the mission.
  if (actorCount > kMaxMissionActors) FATAL("Too many actors in mission (max is %d)", kMaxMissionActors);
  missionfile::skipCommentLine(stream);
  for (int i = 0; i < actorCount; i++) {
    char className[sizeof(SActorType::name) + 1] = "", actorName[33] = "";
    // One field is enough: an actor saved with an empty name has nothing between its quotes, so
    // just the class is read and actorName stays empty.
    if (readFormatted(stream, "%s \"%[^\"]\"\n", className, actorName) < 1)
      FATAL("%s - can't read actor name line %d", kWho, i + 1);
    if (strlen(actorName) > 31) FATAL("%s - actor name too long on line %d", kWho, i + 1);
    if (strlen(className) >= sizeof(SActorType::name)) FATAL("%s - class name too long on name line %d", kWho, i + 1);
    COrvexActor* actor = createActorByName(className);
    memcpy(actor->name, actorName, sizeof actor->name);
    addActor(actor);
  }

  missionfile::skipCommentLine(stream);
  COrvexActor* actor = actorList;
  // Blocks are matched to actors by order alone, with no name to check against. saveToStream
  // writes names and blocks in two walks of the same list, so the list built above must keep the
  // order of the name lines.
  for (int i = 0; i < actorCount; i++, actor = actor->missionNext) {
    if (!actor) FATAL("COrvexMission::load - actor list count mismatch #1!");
    actor->load(stream);
  }
  nameIndexCount = -1;

  COrvexActor* hero = nullptr;
  // From version 10 the file names its hero. Versions 7 to 9 mark the spot with a placeholder
  // actor instead, which is swapped for a real hero here.
  if (version >= 10) {
    missionfile::skipCommentLine(stream);
    hero = readActorPointer(stream, "gSit", "gLocalHero").actor;
  } else {
    hero = missionfile::replaceHeroPlaceholder(this);
  }
  // Only a character can be the hero; setHero makes the count 1.
  if (!setHero(missionfile::asCharacter(hero), 0)) CEditorTools::warning("WARNING: Mission has no hero");
  CGore::reset();
  // Replacing the placeholder adds one actor and deletes another after the name index was last
  // dropped, so the active list and the index are both marked stale once more.
  activeListDirty = true;
  nameIndexCount = -1;
}
