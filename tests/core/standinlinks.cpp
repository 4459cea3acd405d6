// Every test starts with the game record and the frame step as the first test found them; the
// services record as the game links it (the actor layer's, the effects' and the set's entries, the
// characters' and the weapons' own entries, the characters' soft-body calls and the set's
// collision; the event list's links at their defaults, whatever the test before it put there); the
// effects asking the set, not a fake world; an empty scratch stack, as start-up leaves it; no
// projectiles, debris or lights left from an earlier test (their meshes may be gone); every effect
// slot free, as a program starts; no menu open, no recorder holding a character, no current actor
// of the set's pass; the menus linked to the saved games; the views' cameras fresh and listed as
// the game's cameras in use; and the game object's behaviour linked for the folders below it; a
// severed part handed to the body parts and a piloting character's controls read, as start-up links
// them.
#include <gtest/gtest.h>

#include "core/actors/actorlinks.h"
#include "core/characters/characterlinks.h"
#include "core/characters/charsoftbody.h"
#include "core/creatures/creature.h"
#include "core/fx/fire.h"
#include "core/fx/dfmbodypart.h"
#include "core/fx/effects.h"
#include "core/fx/fxlinks.h"
#include "core/fx/fxworld.h"
#include "core/fx/gore.h"
#include "core/game/game.h"
#include "core/game/gamecamera.h"
#include "core/game/savegameflow.h"
#include "core/game/vcr.h"
#include "core/hud/interfacesound.h"
#include "core/menus/menustate.h"
#include "core/state/orvexactor.h"
#include "core/state/services.h"
#include "core/startup/pilotlinks.h"
#include "core/weapons/weaponlinks.h"
#include "core/world/orvexset.h"
#include "core/world/setcollide.h"
#include "engine/base/scratch.h"
#include "engine/base/settings.h"

namespace standinlinks {

class CStandInServices : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    // The game record as the first test found it: screen size, clock, flags and cheats.
    static const CGame pristine = gGame;
    static const int32_t pristineTicks = gFrameTicks;
    gGame = pristine;
    gFrameTicks = pristineTicks;  // the frame clock's step the HUD's ramps take, with the game's clock
    gAimSpeed = 0.325f;  // the player's options as a fresh program has them
    gGameBrightness = 0.05f;
    gCoreServices = SCoreServices();
    linkActorServices();
    linkEffectServices();
    linkCharacterServices();
    linkPilotServices();
    linkDismemberHook();  // a severed part becomes a body part, as in play
    linkWeaponServices();
    resetCharacterSoftBodyCalls();
    resetCreatureCalls();
    linkSetCollision();
    initScratchMemory();
    gFire.reset();
    gFire.clearCounts();
    killAllEffects();
    resetFxWorld();  // the effects ask the set, not a fake world an earlier test left
    CGore::reset();  // no blood of an earlier test is drawn by a later world pass
    gOrvexSet.clearFrameLights();  // nor its lights and projectors
    resetMenuState();
    gVcr.stop();  // no recorder holds a character of an earlier test
    gVcr.actor = nullptr;
    gCurrentActor = nullptr;
    resetInterfaceSoundCalls();
    linkMenuServices();
    // The views' cameras fresh, none where an earlier test left it, listed as start-up lists them.
    for (int i = 0; i < kMaxGameViews; i++) getGameViewCamera(i)->init(nullptr);
    linkGameServices();
  }
};

const bool gRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new CStandInServices);
  return true;
}();

}  // namespace standinlinks
