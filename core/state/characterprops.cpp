// The character's block of the actor property text: read for every layout from 1 on, written at
// the latest. Keys of older layouts that no longer mean anything are read and dropped.
#include <cstring>

#include "core/state/characterbase.h"
#include "core/state/propexchange.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

namespace characterprops {

void dropInt(const char* description) {
  int32_t unused = 0;
  exchangeInt(&unused, description);
}

void dropFloat(const char* description) {
  float unused = 0;
  exchangeFloat(&unused, description);
}

void dropString(const char* description) {
  char unused[256] = "";
  exchangeString(unused, description);
}

void dropActorPointer(const char* description) {
  SActorPointer unused;
  exchangeActorPointer(&unused, description);
}

bool inRange(int32_t version, int32_t first, int32_t last) { return version >= first && version <= last; }

// Saving: only the hands that hold something, by index. Loading: the hands named, each with its
// carried actor and, from layout 11, its carry transform.
void exchangeCarryHands(CCharacterBase* c, int32_t version) {
  if (!isExchangeLoading()) {
    int32_t held = 0;
    for (int i = 0; i < c->numCarryHands; i++)
      if (c->carryHands[i].carried) held++;
    exchangeInt(&held, "numCarryHands");
    for (int32_t i = 0; i < c->numCarryHands; i++) {
      SCarryHand& hand = c->carryHands[i];
      if (!hand.carried) continue;
      int32_t index = i;
      exchangeInt(&index, "carry hand");
      exchangeActorPointer(&hand.carried, "carry actor");
      CVector pos;
      CEulerAngles orient;
      CXform::getTranslation(hand.offset, pos);
      CXform::toEuler(hand.offset, orient);
      exchangeVector(&pos, "carry pos");
      exchangeOrientation(&orient, "carry orient");
    }
    return;
  }
  int32_t count = 0;
  exchangeInt(&count, "numCarryHands");
  // Each group names a hand, so more groups than hands cannot be right: the group that goes wrong
  // stops the load, and this says which count led the read there.
  if (count > c->numCarryHands)
    debugPrintf("%s: numCarryHands of %s \"%s\" cannot take \"%d\": the character has %d hands\n",
                gExchangeSource ? gExchangeSource : "(no file)", c->getActorTypeName(), c->name, count,
                c->numCarryHands);
  for (int32_t n = 0; n < count; n++) {
    int32_t index = -1;
    exchangeInt(&index, "carry hand");
    // A hand the character does not have cannot take the actor.
    if (index < 0 || index >= c->numCarryHands) reportPropertyError("int", "carry hand");
    SCarryHand& hand = c->carryHands[index];
    exchangeActorPointer(&hand.carried, "carry actor");
    CXform::identity(hand.offset);
    hand.blendProgress = 1.0f;
    if (version >= 11) {
      CVector pos(0, 0, 0);
      CEulerAngles orient{0, 0, 0};
      exchangeVector(&pos, "carry pos");
      exchangeOrientation(&orient, "carry orient");
      CXform::fromEuler(hand.offset, pos, orient);
    }
  }
}

// The AI's properties; the hero has none of them.
void exchangeCreatureProperties(CCharacterBase* c, int32_t version) {
  exchangeFloat(&c->speedFactor, "speed");
  exchangeInt(&c->poolMe, "poolMe");
  exchangeInt(&c->randomizeMe, "randomizeMe");
  exchangeActorPointer(&c->scriptVictim, "scriptVictim");
  exchangeString(c->patrolNamePattern, "patrolNamePattern");
  exchangeFloat(&c->guardDistance, "guardDistance");
  exchangeFloat(&c->victimHeight, "victimHeight");
  exchangeActorPointer(&c->victim, "victim");
  const bool old = inRange(version, 1, 17);
  if (old) {
    dropFloat("smellDist");
    dropFloat("loquaciousness");
  }
  exchangeFloat(&c->evasiveness, "evasiveness");
  exchangeFloat(&c->courage, "courage");
  if (old) dropFloat("loyalty");
  exchangeFloat(&c->marksmanship, "marksmanship");
  exchangeFloat(&c->awareness, "awareness");
  exchangeFloat(&c->perception, "perception");
  exchangeActorPointer(&c->ourPost, "ourPost");
  exchangeFloat(&c->intelligence, "intelligence");
  exchangeFloat(&c->aggression, "aggression");
  if (old) dropFloat("valor");
  exchangeInt(&c->postModeFlag, "postModeFlag");
  if (old) dropString("postModeCond");
  exchangeInt(&c->holdPosFlag, "holdPosFlag");
  if (old) {
    dropString("holdPosCond");
    dropInt("largestPatrolPointIndex");
  }
  exchangeInt(&c->currentPatrolPointIndex, "currentPatrolPointIndex");
  if (old) dropActorPointer("nextPatrolPoint");
  exchangeInt(&c->spawnType, "spawnType");
}

}  // namespace characterprops

void CCharacterBase::exchangeProperties() {
  using namespace characterprops;
  COrvexActor::exchangeProperties();
  // Saving always writes the latest layout, so the older rows below are only ever read.
  const int32_t version = isExchangeLoading() ? gCharacterType.loadVersionValue : kCharacterLatestVersion;
  exchangeFloat(&hitPoints, "hitPoints");
  if (version >= 2) exchangeCarryHands(this, version);
  if (inRange(version, 3, 14)) dropString("talkToMeEvent");
  if (inRange(version, 4, 15)) {
    dropActorPointer("grabbedBy");
    dropInt("grabbedType");
  }
  if (inRange(version, 4, 16) && skipLines(gExchange.in, 3) != 3) reportPropertyError("skipped lines", "grabbedType");
  if (version >= 5) exchangeFloat(&sizeScale, "sizeScale");
  if (inRange(version, 6, 12)) dropInt("healthBarMode");
  if (inRange(version, 6, 14)) {
    char unused[256] = "";
    exchangeLocalizedString(unused, "descriptiveName");
  }
  if (version >= 6)
    exchangeFloat(&maxHitPoints, "maxHitPoints");
  else
    maxHitPoints = hitPoints;
  if (inRange(version, 7, 18)) dropInt("spectralFlag");
  if (version >= 8) exchangeInt(&invulnerableFlag, "invulnerableFlag");
  if (version >= 9) exchangeInt(&etheralFlag, "etheralFlag");
  if (version >= 10) {
    exchangeActorPointer(&scriptWalkDest, "scriptWalkDest");
    exchangeFloat(&scriptWalkDist, "scriptWalkDist");
    exchangeFloat(&scriptRunDist, "scriptRunDist");
    exchangeFloat(&scriptWalkTimer, "scriptWalkTimer");
    exchangeInt(&scriptWalkState, "scriptWalkState");
    exchangeActorPointer(&scriptDoorToOpen, "scriptDoorToOpen");
  }
  if (inRange(version, 12, 18)) dropActorPointer("whoIsControllingMe");
  if (version >= 14) exchangeInt(&canInfest, "canInfest");
  if (isActorOfClassExpr(this, "CMainCharacter")) return;
  exchangeCreatureProperties(this, version);
}
