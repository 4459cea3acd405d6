// The description of one particle system: one block of a .fx effect file. Defaults, clamps and
// the line-format record written by the effect editor.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"
#include "engine/render/texture.h"

class CInStream;

struct SPtclSysInfo {
  char Name[64];
  int32_t ShapeType;
  EBlendMode BlendMode;
  CVector ShapeRadius;
  float ShapeRadiusVar;
  CVector Origin;
  CVector Velocity;
  CVector Force;
  CVector Direction;
  CVector systemAcceleration;
  CVector Frequency;   // radians per second
  CVector EmitAngles;  // radians
  float Rate;
  uint8_t pulseEnabled;
  float PulseTimer;
  float Life;
  float LifeVar;
  float StartSize;
  float SizeVar;
  float EndSize;
  uint32_t StartColor;
  uint32_t EndColor;
  uint32_t CeilingColor;  // kept with the description; nothing reads it
  float Speed;
  float SpeedVar;
  uint8_t AttractFlag;
  CVector AttractPoint;
  float AttractStrength;
  uint8_t AttachFlag;
  float Spin;
  float SpinVar;
  uint8_t UseCollision;
  uint8_t Anchored;
  float startRotation;
  float startRotationVar;
  int32_t orientToDirection;
  int32_t AnimatedTex;
  float FramesPerSec;
  float FrameSize;  // kept with the description; nothing reads it
  int32_t NumFrames;
  STextureRef TextureFilename;

  SPtclSysInfo() { setDefaults(); }
  void setDefaults();
  void clampValues();
  // One system in the line format, then the clamps; fatal on a bad record.
  // source: the file's name, for the message about a value that does not read.
  void loadText(CInStream* stream, const char* source = nullptr);
};

// The editor's name for the same record.
using SParticleSysInfo = SPtclSysInfo;

// The texture animation modes.
enum : int32_t {
  kAnimNone = 0,
  kAnimOnce = 1,
  kAnimOnceRandom = 2,
  kAnimLoop = 3,
  kAnimLoopRandom = 4,
  kAnimRandom = 5,
};
