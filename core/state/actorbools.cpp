/*
 * Finds a boolean actor variable by name and resolves its entry to the actor's own field.
 */
#include "core/state/actorbools.h"

#include <strings.h>

#include "core/state/characterbase.h"

namespace {

const SActorBoolVariable kActorBools[] = {
    {kActorVariableBool, "invulnerableFlag", "CCharacter", &CCharacterBase::invulnerableFlag},
};

}  // namespace

const SActorBoolVariable* findActorBoolVariable(const char* name) {
  for (const SActorBoolVariable& v : kActorBools)
    if (!strcasecmp(v.name, name)) return &v;
  return nullptr;
}

int32_t& actorBoolField(const SActorBoolVariable& variable, COrvexActor* actor) {
  // The cast is unchecked, so the caller must have tested the class first.
  return static_cast<CCharacterBase*>(actor)->*variable.field;
}
