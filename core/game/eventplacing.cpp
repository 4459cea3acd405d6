// The action commands that place actors: warping an actor to a point or to another actor, and a
// character's carry hands taking up and letting go of actors.
#include "core/characters/characterentry.h"
#include "core/game/eventactors.h"
#include "core/characters/character.h"
#include "engine/base/fatal.h"

namespace eventactors {

namespace {

const char* skipBlanks(const char* p) {
  while (*p == ' ' || (*p >= 9 && *p <= 13)) p++;
  return p;
}

}  // namespace

// The destination is six numbers (position, pitch, bank, heading), four (position, heading),
// three (position) or an actor, whose location number comes along; an ignore flag keeps the
// actor where it is and changes only that number.
int warpTo(const char** cursor) {
  constexpr const char* kParms = "Error parsing warpTo command parms";
  const char* p = *cursor;
  Text who, destination;
  if (!scan(&p, 4, "(%[^,], %[^,)]%n", who, destination)) return eventError(kParms);
  p = *cursor;
  scan(&p, 0, "(%[^,], %n", who);
  float v[6] = {};
  int numbers = 0;
  destination[0] = 0;
  if (scan(&p, 0, "%f,%f,%f,%f,%f,%f%n", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]))
    numbers = 6;
  else if (scan(&p, 0, "%f,%f,%f,%f%n", &v[0], &v[1], &v[2], &v[3]))
    numbers = 4;
  else if (scan(&p, 0, "%f,%f,%f%n", &v[0], &v[1], &v[2]))
    numbers = 3;
  else
    scan(&p, 0, "%[^,)]%n", destination);
  p = skipBlanks(p);
  if (*p != ',' && *p != ')') return eventError(kParms);  // the destination was not read whole
  int32_t ignore = 0;
  if (*p == ',' && !scan(&p, 0, ",%d%n", &ignore)) return eventError("Error parsing warpTo ignore argument");
  p = skipBlanks(p);
  if (*p != ')') return eventError("Error parsing warpTo parms, expected matching ')'");
  *cursor = p + 1;

  COrvexActor* actor = classActor(who, "COrvexActor");
  if (!actor) return 0;
  COrvexActor* target = nullptr;
  if (!numbers) {
    target = classActor(destination, "COrvexActor");
    if (!target) return 0;
  }
  if (!active(actor) || target == unboundEventActor()) return 1;

  CVector position = target ? target->position : CVector(v[0], v[1], v[2]);
  CEulerAngles orientation = target ? target->orientation : actor->orientation;
  if (numbers == 6) orientation = CEulerAngles{v[3], v[5], v[4]};
  if (numbers == 4) orientation.heading = v[3];
  const int32_t location = target ? target->locationTag : actor->locationTag;
  if (location != actor->locationTag) {
    actor->setupOrDie();
    actor->locationTag = location;
  }
  if (ignore) {
    position = actor->position;
    orientation = actor->orientation;
  }
  actor->setLocationIfChanged(&position, &orientation);
  return 1;
}

int beginCarryItem(const char** cursor) {
  Text who, item, handName;
  float v[6];
  if (!scan(cursor, 0, "( %[^,], %[^,], %[^,], %f , %f , %f , %f , %f , %f )%n", who, item, handName, &v[0], &v[1], &v[2],
            &v[3], &v[4], &v[5]))
    return eventError("Error parsing beginCarryItem() parms");
  trimWhite(handName);
  COrvexActor* carrier = classActor(who, "CCharacter");
  if (!carrier) {
    debugPrintf("EVENT: **WARNING** beginCarryItem: character '%s doesn't exist or already deleted\n", who);
    return 0;
  }
  CCharacter* character = carrier == unboundEventActor() ? nullptr : static_cast<CCharacter*>(carrier);
  int hand = -1;
  if (character) {
    hand = findCarryHand(character, handName);
    if (hand < 0) return eventError("%s doesn't have hand '%s'", character->name, handName);
  }
  COrvexActor* actor = classActor(item, "COrvexActor");
  if (!actor) {
    debugPrintf("EVENT: **WARNING** beginCarryItem: actor '%s doesn't exist or already deleted\n", item);
    return 0;
  }
  if (!active(carrier) || actor == unboundEventActor()) return 1;
  CXform placement;
  CXform::fromEuler(placement, CVector(v[0], v[1], v[2]), CEulerAngles{v[3], v[5], v[4]});
  pickupObjectNow(character, actor, hand, 0.0f, &placement);
  return 1;
}

// The hand by index, or the one carrying the named actor. What a hand carries changes as the
// level runs, so the carried name is looked for only when the command runs.
int dropItem(const char** cursor) {
  constexpr const char* kParms = "Error parsing dropItem() parms";
  const char* p = *cursor;
  Text who, carriedName;
  int32_t hand = -1;
  if (!scan(&p, 0, "( %[^,],%n", who)) return eventError(kParms);
  const bool byIndex = scan(&p, 0, "%d )%n", &hand);
  if (!byIndex && !scan(&p, 0, "%[^)])%n", carriedName)) return eventError(kParms);
  *cursor = p;
  COrvexActor* actor = classActor(who, "CCharacter");
  if (!actor) return 0;
  if (actor == unboundEventActor()) return 1;
  CCharacter* character = static_cast<CCharacter*>(actor);
  if (byIndex) {
    if (hand < 0 || hand >= character->numCarryHands) return eventError("Invalid hand index: %d", hand);
  } else {
    if (gEventParse.parseOnly) return 1;
    trimWhite(carriedName);
    hand = -1;
    for (int i = 0; i < character->numCarryHands && hand < 0; i++) {
      const COrvexActor* carried = character->carryHands[i].carried;
      if (carried && !strcasecmp(carried->name, carriedName)) hand = i;
    }
    if (hand < 0) return eventError("%s doesn't have a hand carrying %s", character->name, carriedName);
  }
  if (character->carryHands[hand].bone < 0) return eventError("%s doesn't have hand %d", character->name, hand);
  if (!gEventParse.parseOnly) character->dropCarried(hand, nullptr);
  return 1;
}

}  // namespace eventactors
