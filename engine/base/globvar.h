// Named tweak variables: owners publish their variables under a label and a name with a range
// and a step; the developer menu lists and changes them. The table only points at the variables.
#pragma once

#include <cstdint>

class COutStream;

enum : int32_t { kGlobalVarInt = 0, kGlobalVarFloat = 1, kGlobalVarFlag = 2 };

struct SGlobalVar {
  char label[64];
  char name[64];
  int32_t type;
  void* value;  // int32_t, float or uint8_t by type
  float minimum;
  float maximum;
  float initial;
  float step;
  SGlobalVar* next;
  SGlobalVar* previous;
};

class CGlobalVarTable {
 public:
  static constexpr int kMaxLabels = 128;

  CGlobalVarTable();
  ~CGlobalVarTable();
  CGlobalVarTable(const CGlobalVarTable&) = delete;
  CGlobalVarTable& operator=(const CGlobalVarTable&) = delete;

  // Null when all label slots are taken or value is null. A label and name registered already
  // only get the new value pointer.
  SGlobalVar* addVariable(const char* label, const char* name, void* value, int type, float minimum,
                          float maximum, float step);
  SGlobalVar* addFloat(const char* label, const char* name, float* value);
  SGlobalVar* addBool(const char* label, const char* name, uint8_t* value);
  void removeVariable(const char* label, const char* name);

  int getLabelCount() const;
  const char* getLabel(int index) const;
  int getVariableCount(const char* label) const;
  const char* getVariableName(const char* label, int index) const;

  float getValue(const char* label, const char* name) const;
  float getMin(const char* label, const char* name) const;
  float getMax(const char* label, const char* name) const;
  float getStep(const char* label, const char* name) const;
  void setValue(const char* label, const char* name, float value);
  void increment(const char* label, const char* name);
  void decrement(const char* label, const char* name);
  void reset(const char* label, const char* name);
  SGlobalVar* find(const char* label, const char* name) const;

  void dump(COutStream* stream) const;

  SGlobalVar* first = nullptr;
  SGlobalVar* last = nullptr;
  char* labels[kMaxLabels] = {};
};

// The process-wide table, and the pointer through which every user reaches the current one.
extern CGlobalVarTable gGlobalVarTable;
extern CGlobalVarTable* gVarTable;

void dumpVarTableToFile(const char* path);
void dumpVarTableToDebug();
