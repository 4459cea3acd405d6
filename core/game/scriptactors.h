// The script's commands on actors and characters: permissions, health bars, attaching, walking
// and turning, faces and gestures, limbs, actor variables and the hero. Each reads its arguments
// at gScriptStepContext.cursor, acts only in play unless it says otherwise, and returns false
// with errorText set when the line fails.
#pragma once

class CScript;

bool runScriptAllowEnemyAttack(CScript& script, int index);
bool runScriptAllowHeroDamage(CScript& script, int index);
bool runScriptAllowHeroControls(CScript& script, int index);
// Both act in the check pass as well.
bool runScriptAddCharacterHealthBar(CScript& script, int index);
bool runScriptRemoveCharacterHealthBar(CScript& script, int index);
bool runScriptAttachActorToActor(CScript& script, int index);
bool runScriptAttachActorToPlatform(CScript& script, int index);
bool runScriptDetachActorFromActor(CScript& script, int index);
bool runScriptWalkTo(CScript& script, int index);
bool runScriptCancelWalkTo(CScript& script, int index);
bool runScriptSetWalkTimeout(CScript& script, int index);
bool runScriptOpenDoor(CScript& script, int index);
bool runScriptTurnToFace(CScript& script, int index);
bool runScriptSnapToFace(CScript& script, int index);
bool runScriptMovePlatform(CScript& script, int index);
bool runScriptSetEyes(CScript& script, int index);
bool runScriptSetMouth(CScript& script, int index);
bool runScriptGesture(CScript& script, int index);
bool runScriptLookAt(CScript& script, int index);
bool runScriptSetVictim(CScript& script, int index);
bool runScriptSetCharacterHealth(CScript& script, int index);
bool runScriptFireWeapon(CScript& script, int index);
bool runScriptDismember(CScript& script, int index);
bool runScriptSetActorVariable(CScript& script, int index);
bool runScriptGetTriggerActor(CScript& script, int index);
bool runScriptSetHero(CScript& script, int index);
