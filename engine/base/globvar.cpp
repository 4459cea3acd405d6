#include "engine/base/globvar.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/kvstream.h"

CGlobalVarTable* gVarTable = nullptr;
CGlobalVarTable gGlobalVarTable;

namespace {

// Labels and names are kept to 63 characters; queries cut theirs the same way, so a longer text
// still finds what it registered.
struct SKey {
  char text[64];
  explicit SKey(const char* s) {
    strncpy(text, s ? s : "", sizeof text - 1);
    text[sizeof text - 1] = 0;
  }
};

float readValue(const SGlobalVar* v) {
  switch (v->type) {
    case kGlobalVarInt: return float(*static_cast<int32_t*>(v->value));
    case kGlobalVarFloat: return *static_cast<float*>(v->value);
    default: return float(*static_cast<uint8_t*>(v->value));
  }
}

// Truncated toward zero, and kept inside the 32-bit range.
int32_t toInt(float value) {
  // NaN would pass both range tests below, and casting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  // The bound is 2^31 because INT32_MAX has no exact float value.
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return int32_t(value);
}

void storeValue(SGlobalVar* v, float value) {
  switch (v->type) {
    case kGlobalVarInt: *static_cast<int32_t*>(v->value) = toInt(value); break;
    case kGlobalVarFloat: *static_cast<float*>(v->value) = value; break;
    // A flag stores only 0 or 1: 0.5 and -3 both become 1.
    default: *static_cast<uint8_t*>(v->value) = value != 0 ? 1 : 0; break;
  }
}

}  // namespace

CGlobalVarTable::CGlobalVarTable() { gVarTable = this; }

CGlobalVarTable::~CGlobalVarTable() {
  for (SGlobalVar* v = first; v;) {
    SGlobalVar* next = v->next;
    delete v;
    v = next;
  }
  first = last = nullptr;
  for (char*& label : labels) {
    free(label);
    label = nullptr;
  }
  // A table made later may have become the current one; the pointer is then left alone.
  if (gVarTable == this) gVarTable = nullptr;
}

SGlobalVar* CGlobalVarTable::find(const char* label, const char* name) const {
  SKey l(label), n(name);
  for (SGlobalVar* v = first; v; v = v->next)
    if (strcmp(v->label, l.text) == 0 && strcmp(v->name, n.text) == 0) return v;
  return nullptr;
}

// Makes sure the label has a slot, then adds or updates the entry. Returns null for a null value
// pointer, a full label array or a failed copy of the label.
SGlobalVar* CGlobalVarTable::addVariable(const char* label, const char* name, void* value, int type,
                                         float minimum, float maximum, float step) {
  if (!value) return nullptr;
  SKey l(label), n(name);
  bool labelled = false;
  for (char* slot : labels)
    if (slot && strcmp(slot, l.text) == 0) labelled = true;
  if (!labelled) {
    // removeVariable can leave gaps, so the first free slot is taken and labels may not stand in
    // order of registration.
    int i = 0;
    while (i < kMaxLabels && labels[i]) i++;
    if (i == kMaxLabels) return nullptr;
    labels[i] = strdup(l.text);
    if (!labels[i]) return nullptr;
  }
  // Registering the same pair again only points the entry at the new variable; its type, range,
  // step and initial value stay as they were.
  if (SGlobalVar* old = find(l.text, n.text)) {
    old->value = value;
    return old;
  }
  SGlobalVar* v = new SGlobalVar{};
  memcpy(v->label, l.text, sizeof v->label);
  memcpy(v->name, n.text, sizeof v->name);
  v->type = type;
  v->value = value;
  if (type == kGlobalVarFlag) {
    minimum = 0;
    maximum = 1;
    step = 1;
  }
  v->minimum = minimum;
  v->maximum = maximum;
  v->step = step;
  // Read through the pointer, so the variable must already hold its default; reset returns to this
  // value.
  v->initial = readValue(v);
  v->previous = last;
  if (last)
    last->next = v;
  else
    first = v;
  last = v;
  return v;
}

SGlobalVar* CGlobalVarTable::addFloat(const char* label, const char* name, float* value) {
  return addVariable(label, name, value, kGlobalVarFloat, 0.0f, 1.0f, 0.1f);
}

SGlobalVar* CGlobalVarTable::addBool(const char* label, const char* name, uint8_t* value) {
  return addVariable(label, name, value, kGlobalVarFlag, 0.0f, 1.0f, 1.0f);
}

void CGlobalVarTable::removeVariable(const char* label, const char* name) {
  SGlobalVar* v = find(label, name);
  if (!v) return;
  (v->previous ? v->previous->next : first) = v->next;
  (v->next ? v->next->previous : last) = v->previous;
  // The label is still needed after the delete, to see whether another entry uses it.
  char kept[64];
  memcpy(kept, v->label, sizeof kept);
  delete v;
  for (SGlobalVar* w = first; w; w = w->next)
    if (strcmp(w->label, kept) == 0) return;
  for (char*& slot : labels)
    if (slot && strcmp(slot, kept) == 0) {
      free(slot);
      slot = nullptr;
    }
}

int CGlobalVarTable::getLabelCount() const {
  int count = 0;
  for (char* slot : labels)
    if (slot) count++;
  return count;
}

// The index counts used slots only: with A, a gap and B, index 1 gives B. The pointer is invalid
// once the label's last variable is removed.
const char* CGlobalVarTable::getLabel(int index) const {
  if (index < 0 || index >= kMaxLabels) return nullptr;
  for (char* slot : labels)
    if (slot && index-- == 0) return slot;
  return nullptr;
}

int CGlobalVarTable::getVariableCount(const char* label) const {
  SKey l(label);
  int count = 0;
  for (SGlobalVar* v = first; v; v = v->next)
    if (strcmp(v->label, l.text) == 0) count++;
  return count;
}

// A negative or too large index also gives the fixed text, even when the label exists.
const char* CGlobalVarTable::getVariableName(const char* label, int index) const {
  SKey l(label);
  for (SGlobalVar* v = first; v; v = v->next)
    if (strcmp(v->label, l.text) == 0 && index-- == 0) return v->name;
  return "No label match";
}

float CGlobalVarTable::getValue(const char* label, const char* name) const {
  SGlobalVar* v = find(label, name);
  return v ? readValue(v) : 0.0f;
}

float CGlobalVarTable::getMin(const char* label, const char* name) const {
  SGlobalVar* v = find(label, name);
  return v ? v->minimum : 0.0f;
}

float CGlobalVarTable::getMax(const char* label, const char* name) const {
  SGlobalVar* v = find(label, name);
  return v ? v->maximum : 0.0f;
}

float CGlobalVarTable::getStep(const char* label, const char* name) const {
  SGlobalVar* v = find(label, name);
  return v ? v->step : 0.0f;
}

// Does not hold the value to the range; only increment and decrement clamp.
void CGlobalVarTable::setValue(const char* label, const char* name, float value) {
  if (SGlobalVar* v = find(label, name)) storeValue(v, value);
}

void CGlobalVarTable::increment(const char* label, const char* name) {
  SGlobalVar* v = find(label, name);
  if (!v) return;
  float value = readValue(v) + v->step;
  // With a maximum of 1 and a step of 0.1, 0.95 becomes 1, not 1.05.
  storeValue(v, value > v->maximum ? v->maximum : value);
}

void CGlobalVarTable::decrement(const char* label, const char* name) {
  SGlobalVar* v = find(label, name);
  if (!v) return;
  float value = readValue(v) - v->step;
  storeValue(v, value < v->minimum ? v->minimum : value);
}

void CGlobalVarTable::reset(const char* label, const char* name) {
  if (SGlobalVar* v = find(label, name)) storeValue(v, v->initial);
}

void CGlobalVarTable::dump(COutStream* stream) const {
  writeFormatted(stream, "VarTable Output\n");
  writeFormatted(stream, "---------------\n");
  for (char* slot : labels) {
    if (!slot) continue;
    // One pass of the list per label groups the output by label, whatever the order of
    // registration.
    for (SGlobalVar* v = first; v; v = v->next)
      if (strcmp(v->label, slot) == 0) writeFormatted(stream, "%s : %s : %g\n", v->label, v->name, double(readValue(v)));
  }
  writeFormatted(stream, "---------------\n");
}

void dumpVarTableToFile(const char* path) {
  if (!gVarTable) return;
  COutStreamFile out;
  if (out.openPath(path, "wt")) gVarTable->dump(&out);
}

void dumpVarTableToDebug() {
  if (gVarTable) gVarTable->dump(&gDebugStream);
}
