/*
 * Gives characters their type record, linked to gOrvexActorType and carrying a name hash.
 */
#include "core/actors/character.h"

#include "core/actors/actortype.h"

SActorType gCharacterType = {"CCharacter", &gOrvexActorType, hashActorTypeName("CCharacter")};

SActorType* CCharacter::getActorType() { return &gCharacterType; }
