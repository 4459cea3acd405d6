// Action and condition texts as the script loader checks them: every command and meta-function
// reads its arguments and changes nothing. The first input byte picks the language; a small
// mission of a character and a prop gives the actor references something to find.
#include <cstdio>
#include <string>

#include "core/game/mission.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "fuzzsupport.h"

namespace {

// Feeds text to the syntax checkers of the event list, with one named actor in the mission for
// references to resolve against. ensureMission builds that actor on the first input that reaches
// it and hands it to gMission; later inputs reuse it. The event list, by contrast, is reset before
// each check, and the lowest bit of the first byte chooses between conditions and actions.
void ensureMission() {
  static bool made = false;
  if (made) return;
  made = true;
  auto* hero = static_cast<COrvexActor*>(new CCharacter);
  snprintf(hero->name, sizeof hero->name, "%s", "hero01");
  gMission.addActor(hero);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  ensureMission();
  // The explicit length copies zero bytes too, but the checkers are given c_str(), so for them the
  // text ends at the first zero.
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzz::guarded([&] {
    gEventList.reset();
    if (data[0] & 1)
      gEventList.checkConditionSyntax(text.c_str());
    else
      gEventList.checkActionSyntax(text.c_str());
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  // Broken texts stand beside well-formed ones: playSfx(boom.wav lacks its closing bracket, and
  // flagOn(a; b) has a separator inside its arguments.
  static const char* const actions[] = {
      "none", ";; ;", ".flagOn(a); gameFlagOff( b )", "flagOnX(a)", "flagOn", "flagOn(a) now", "door!",
      "setCounter(abcd, -3); setCounter(abcd)", "incCounter( n ); decCounter( m )", "setTimer(clock, 5)",
      "setRealTimer(wall, 2.5)", "getCharacterHealth(hero01, hp)", "getCharacterHealth(@nobody, hp)",
      "setDoorState(door01, open)", "playSfx(boom.wav", "flagOn(a; b)",
      "gameFlagOn(visitedYard); setTimer(yardTimer, 5); setCounter(yardVisits, 2)",
      "flagOn(doorRuled); incCounter(doorUses)"};
  static const char* const conditions[] = {
      "a | b & c", "!!a", "!(a & b) | none", "true & a", "cmp(visits == 2)", "cmp(visits==2)", "cmp(12abc > 11)",
      "exists(ghost)", "isDead( hero01 , notAlive )", "isFacing(hero01, hero01, 181)",
      "isInRange({0, 0, 0}, hero01, 6)", "isCurrentRoom(hall*) | isCurrentSet(world\\demo.bst)",
      "isInRoom(hero01, yard?)", "hasWeapons(hero01 ) & isTalking(hero01) & reachedDest($)",
      "isVictim(hero01) | isSfxActive(music) | randBool(0.5)", "isNudityEnabled( ) | isVcrPlaying()",
      "testActorBool(hero01, open)", "isOfType(hero01, CCharacter & !CBeast)", "isBroken(pane01)",
      "isInSunlight(hero01)", "a)", "(a", "a &", "visitedYard & cmp(yardVisits == 2)"};
  int i = 0;
  // The selector is built as a one-character string because a literal holding just a zero byte
  // would convert to an empty string and the text would lose its first byte.
  for (const char* a : actions) fuzz::putSeed(folder, "action" + std::to_string(i++), std::string(1, '\0') + a);
  i = 0;
  for (const char* c : conditions) fuzz::putSeed(folder, "condition" + std::to_string(i++), std::string(1, '\1') + c);
}
