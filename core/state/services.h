// What the lower folders of the game need from the game above them: the characters that doors,
// triggers, lifts, spawns, chains, piloted cameras and the reticle ask about. One record, filled at
// start-up (linkLayers); until then every entry is a harmless default that answers "nothing", so a
// test or tool that links nothing runs safely and a test replaces only the entries it needs.
#pragma once

#include "engine/math/vector.h"

class COrvexActor;
class CDeformableModelInstance;
class CFont;

enum : int { kLiftRequestUp = 0, kLiftRequestDown = 1 };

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
  // The menu font (loaded at start-up), null before the fonts are loaded.
  CFont* (*getMenuFont)();

  // Every entry back at its do-nothing default.
  SCoreServices();
};
extern SCoreServices gCoreServices;
