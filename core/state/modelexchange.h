// Exchangers for state that lives in the model, animation and simulation objects an actor embeds:
// model names, part visibility, motion state and simulated-box state. Each works with any instance
// type that offers the operations named below, so the actor classes pass their own members.
#pragma once

#include <cstdio>
#include <cstring>

#include "core/state/propexchange.h"

// Instance: a modelName text of 64 bytes and setModelName (name).
template <class Instance>
void exchangeModelName(Instance* instance, const char* description) {
  char name[sizeof instance->modelName];
  snprintf(name, sizeof name, "%s", instance->modelName);
  exchangeString(name, int(sizeof name), description);
  if (isExchangeLoading()) instance->setModelName(name);
}

template <class Instance>
void exchangeDeformableModelName(Instance* instance, const char* description) {
  exchangeModelName(instance, description);
}

// Instance: getPartStatusCount () (the model's part count, 100 without a model), getPartStatus
// (part), showAllParts () and setPartStatus (part, shown), for parts 0..99.
template <class Instance>
void exchangePartStatus(Instance* instance, const char* description) {
  constexpr int kParts = 100;
  uint8_t shown[kParts];
  int count = instance->getPartStatusCount();
  if (count > kParts) count = kParts;
  for (int i = 0; i < count; i++) shown[i] = instance->getPartStatus(i) ? 1 : 0;
  exchangePartStatusFlags(shown, &count, kParts, description);
  if (!isExchangeLoading()) return;
  instance->showAllParts();
  for (int i = 0; i < count; i++) instance->setPartStatus(i, shown[i] != 0);
}

// Controller: save (stream, indent) and load (stream), the body of the sub-block.
template <class Controller>
void exchangeMotionState(Controller* controller, const char* description) {
  beginSubBlock(description, "motion state info opening brace");
  if (isExchangeLoading())
    controller->load(gExchange.in);
  else
    controller->save(gExchange.out, gSaveIndent);
  endSubBlock("motion state info closing brace");
}

// Box: saveState (stream, indent) and loadState (stream), the body of the sub-block.
template <class Box>
void exchangeSimBoxState(Box* box, const char* description) {
  beginSubBlock(description, "sim box state info opening brace");
  if (isExchangeLoading()) {
    // The body ends with its last value: the rest of that line goes before the closing brace.
    if (!box->loadState(gExchange.in)) reportPropertyError("sim box state info", description);
    finishPropertyLine("sim box state info", description);
  } else
    box->saveState(gExchange.out, gSaveIndent);
  endSubBlock("sim box state info closing brace");
}
