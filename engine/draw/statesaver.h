// A scoped saver of the drawing layer's switches for one pass: it remembers the switches named
// when it is made and, on leaving scope, puts each back through its setter so that a bound
// renderer follows. A pass names only what it hands back; the rest stays as the pass left it.
#pragma once

#include "engine/draw/mini3d.h"

// The switches a saver keeps.
enum ESavedSwitch : int {
  kSaveDepthMode = 0x1,
  kSaveBaseFlags = 0x2,
  kSaveAlphaBlend = 0x4,
  kSaveFog = 0x8,
  kSaveDestBlend = 0x10,
  kSaveSourceBlend = 0x20,
  kSaveCullMode = 0x40,
  kSaveLighting = 0x80,
  kSaveAlpha = 0x100,
  kSaveAlphaRef = 0x200,
  kSaveShadingType = 0x400,
  kSaveAllSwitches = 0x7FF,
};

class CRenderStateSaver {
 public:
  explicit CRenderStateSaver(int switches = kSaveAllSwitches);
  ~CRenderStateSaver();
  CRenderStateSaver(const CRenderStateSaver&) = delete;
  CRenderStateSaver& operator=(const CRenderStateSaver&) = delete;

 private:
  int switches;
  // The switches' values when the saver was made (a copy of the few fields, not the whole record).
  EDepthMode zMode;
  int baseFlags, alphaBlend, fog;
  EBlendMode destBlendMode;
  ESourceBlend srcBlendMode;
  ECullMode cullMode;
  int lighting, alphaRef;
  EShadingType shadingType;
  float alpha;
};
