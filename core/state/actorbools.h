// The boolean actor variables: named 32-bit switches of an actor class that actions set
// (setActorBool) and conditions read (testActorBool) by name.
#pragma once

#include <cstdint>

class CCharacterBase;
class COrvexActor;

enum EActorVariableKind : int32_t { kActorVariableBool = 0 };

struct SActorBoolVariable {
  int32_t kind;
  char name[30];
  char classExpression[30];  // an actor must satisfy it to carry the variable
  int32_t CCharacterBase::*field;
};

// The entry of that name (without regard to case); null when there is none.
const SActorBoolVariable* findActorBoolVariable(const char* name);
// The variable's switch on an actor already known to satisfy its class expression.
int32_t& actorBoolField(const SActorBoolVariable& variable, COrvexActor* actor);
