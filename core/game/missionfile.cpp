// Reading the mission file: versions, root and set names, the classes with their save versions,
// the actors' names and property blocks, and the hero.
#include <cstdio>
#include <cstring>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "core/fx/effects.h"
#include "core/state/mission.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "shape/edtools.h"

namespace {

constexpr int kActorFormatVersion = 4;
constexpr const char* kWho = "COrvexMission::load";

void skipCommentLine(CInStream* stream) {
  if (skipLines(stream, 1) < 0) FATAL("%s - unexpected end of the mission file", kWho);
}

int32_t readCount(CInStream* stream, const char* what) {
  int32_t value = 0;
  if (readFormatted(stream, "%d\n", &value) != 1) FATAL("%s - can't read the %s", kWho, what);
  return value;
}

// The hero placeholder of old missions becomes the hero: a new main character in its place.
COrvexActor* replaceHeroPlaceholder(COrvexMission* mission) {
  uint32_t placeholder = hashActorTypeName("CHeroPlaceholder");
  for (COrvexActor* a = mission->actorList; a; a = a->missionNext) {
    if (a->getActorType()->hash != placeholder) continue;
    COrvexActor* hero = createActorByName("CMainCharacter");
    mission->nameActorFromClass(hero);
    mission->addActor(hero);
    hero->position = a->position;
    hero->locationTag = a->locationTag;
    hero->orientation = a->orientation;
    deleteActor(a);
    return hero;
  }
  return nullptr;
}

}  // namespace

void COrvexMission::load(const char* fileName, bool keepCaches) {
  freeMemory();
  if (!keepCaches) resetCaches();
  resetEffects();
  debugPrintf("MISSION: load '%s' {\n", fileName);
  CInStreamFile stream;
  if (!stream.open("world", fileName, 0)) FATAL("COrvexMission::load - Unable to open file %s", fileName);
  loadFromStream(&stream, keepCaches);
  stream.close();
  debugPrintf("MISSION: } Loaded '%s'\n", fileName);
}

void COrvexMission::loadFromStream(CInStream* stream, bool keepCaches) {
  freeMemory();
  if (!keepCaches) resetCaches();
  resetEffects();

  skipCommentLine(stream);
  int32_t version = 0, actorFormat = 0;
  if (readFormatted(stream, "%d,%d\n", &version, &actorFormat) != 2) FATAL("%s - can't read the mission version", kWho);
  if (version > kMissionVersion)
    FATAL("Invalid mission version number: %d, current version is %d.  (You probably have an old .exe)", version,
          kMissionVersion);
  if (version < 7) FATAL("This mission uses mission version %d, which we don't support anymore!", version);
  if (actorFormat != kActorFormatVersion)
    FATAL("This mission uses actor format version %d, which we don't support anymore!", actorFormat);
  missionVersion = version;

  skipCommentLine(stream);
  char root[sizeof rootName + 1] = "";
  if (readFormatted(stream, "%s\n", root) != 1 || strlen(root) >= sizeof rootName)
    FATAL("%s - can't read the mission's root name", kWho);
  memcpy(rootName, root, sizeof rootName);
  memcpy(description, root, sizeof description);

  skipCommentLine(stream);
  if ((version == 7 || version == 8) && readCount(stream, "set count") != 1)
    FATAL("Missions with multiple sets no longer supported");
  if (readLine(stream, setName, int(sizeof setName)) < 0) FATAL("%s - can't read the set name", kWho);

  skipCommentLine(stream);
  setActorTypeLoadVersionsToOne();
  int32_t classCount = readCount(stream, "class count");
  for (int i = 0; i < classCount; i++) {
    char className[sizeof(SActorType::name) + 1] = "corrupt!";
    int32_t classVersion = 0;
    if (readFormatted(stream, "%s %d\n", className, &classVersion) != 2)
      FATAL("%s - can't read class line %d", kWho, i + 1);
    SActorType* type = strlen(className) < sizeof(SActorType::name) ? findActorType(className) : nullptr;
    if (!type) continue;
    if (classVersion > type->latestVersion)
      FATAL("Actor type %s is saved in mission in format version %d, but the latest version this .EXE supports is %d!",
            className, classVersion, type->latestVersion);
    if (type->loadVersion) *type->loadVersion = classVersion;
  }

  skipCommentLine(stream);
  int32_t actorCount = readCount(stream, "actor count");
  if (actorCount < 0) FATAL("%s - negative actor count %d", kWho, actorCount);
  if (actorCount > kMaxMissionActors) FATAL("Too many actors in mission (max is %d)", kMaxMissionActors);
  skipCommentLine(stream);
  for (int i = 0; i < actorCount; i++) {
    // One byte past each field, so that a longer text shows as one.
    char className[sizeof(SActorType::name) + 1] = "", actorName[33] = "";
    if (readFormatted(stream, "%s \"%[^\"]\"\n", className, actorName) < 1)
      FATAL("%s - can't read actor name line %d", kWho, i + 1);
    if (strlen(actorName) > 31) FATAL("%s - actor name too long on line %d", kWho, i + 1);
    if (strlen(className) >= sizeof(SActorType::name)) FATAL("Can't create actor of unknown class type: %s", className);
    COrvexActor* actor = createActorByName(className);
    memcpy(actor->name, actorName, sizeof actor->name);
    addActor(actor);
  }

  skipCommentLine(stream);
  COrvexActor* actor = actorList;
  for (int i = 0; i < actorCount; i++, actor = actor->missionNext) {
    if (!actor) FATAL("COrvexMission::load - actor list count mismatch #1!");
    actor->load(stream);
  }
  nameIndexCount = -1;

  hero = nullptr;
  if (version >= 10) {
    skipCommentLine(stream);
    readHero(stream);
  } else {
    hero = replaceHeroPlaceholder(this);
  }
  if (!hero) CEditorTools::warning("WARNING: Mission has no hero");
  activeListDirty = true;
}

void COrvexMission::readHero(CInStream* stream) {
  COrvexActor* candidate = readActorPointer(stream, "gSit", "gLocalHero").actor;
  // Only a character can be the hero; the character classes are registered with the characters.
  SActorType* character = findActorType("CCharacter");
  if (character && castActor(candidate, character->hash)) hero = candidate;
}

void COrvexMission::setup() {
  // Before the actors set up: the set's parts, frame lists and the bodies' shared ignore list
  // start clean, so nothing of a past mission stays listed.
  gOrvexSet.resetFrameLists();
  for (COrvexActor* a = actorList; a; a = a->missionNext) a->setupOrDie();
  for (COrvexActor* a = actorList; a; a = a->missionNext) {
    if (a->createStatus != CREATE_ACTIVE)
      a->unlinkFromSet();
    else if (a->bspNode < 0)
      a->relinkInSet();
  }
  activeListDirty = true;
  buildActiveSetActorList();
  gOrvexSet.collectWaterActors();
}
