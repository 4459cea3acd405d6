// Every link, hook and services entry through which a lower layer reaches the game, in one list:
// where each lives, what it holds until start-up fills it, and who fills it. An entry that is
// meant to stay at its do-nothing default says why. The start-up links test walks this list after
// linkLayers, so an entry added to a table and never filled fails there instead of doing nothing
// in play while the tests' fakes pass.
//
// A hook filled through a setter (the breakers' damage handler, the key script's menu and level
// queries, the sound timer, the background reader, the render back end, ...) is listed by the
// global its setter fills. Registrations that keep lists (fatal-error steps, settings sections,
// package handlers, file-info hooks, sound devices) are made by the same start-up and are not
// slots a lower layer reads blind; they are not listed. Nor are hooks a library fills for itself
// (the keyboard's key names and cursor from the window layer, the sound thread's own fatal
// hand-off), nor seams whose setter puts the layer's own answer back for null and that only tests
// change (the world query in force, the path combiner, the game camera's reader of the hero).
#pragma once

#include <cstdint>

enum class ELinkFill : uint8_t {
  kAtStartUp,      // linkLayers fills it; its default does nothing
  kOwnAnswer,      // the entry holds the game's own answer from the start; tests swap it
  kLaterStep,      // a later start-up step fills it (named in `why`)
  kEmptyOnPurpose  // stays at its default in play (the reason in `why`)
};

struct SLayerLink {
  const char* table;  // the global that holds it
  const char* name;   // the entry
  const void* slot;   // the entry as the game reads it
  const void* idle;   // the same entry at its do-nothing default; null: a null pointer
  uint32_t size;
  ELinkFill fill;
  const char* why;  // for kLaterStep and kEmptyOnPurpose
};

// The whole list and its length.
const SLayerLink* layerLinks(int* count);
// True while the entry holds its do-nothing default.
bool isLinkIdle(const SLayerLink& link);
// Puts every entry that linkLayers fills back at its do-nothing default (a fresh program's state).
void idleLayerLinks();
