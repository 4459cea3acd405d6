// Random numbers, angle wrapping, clamps and range tests, and the reciprocal table of the span fill.
#pragma once

#include <cstdint>

struct CVector;

// The system's 15-bit generator: one state per thread, draws in [0, 32767]. Seeding sets the
// game's state, the drawing's and the sound's alike.
void seedRandom(uint32_t seed);
int randomDraw();

// While one lives, this thread draws from the drawing's own state: what a frame draws differs
// between the drawing paths, with the HUD on or off and with a menu open, and must never move
// the game's sequence. Scopes nest.
class CDrawingRandomScope {
 public:
  CDrawingRandomScope();
  ~CDrawingRandomScope();
  CDrawingRandomScope(const CDrawingRandomScope&) = delete;
  CDrawingRandomScope& operator=(const CDrawingRandomScope&) = delete;

 private:
  uint32_t* previous;
};

// While one lives, this thread draws from the sound's own state: which of a name's matching
// samples a start plays. When a sound starts can hang on how long another has played on the
// device's clock, which runs on through menus and the front end, and on what the map and the
// menus play; none of it may move the game's sequence. Scopes nest, with drawing scopes too.
class CSoundRandomScope {
 public:
  CSoundRandomScope();
  ~CSoundRandomScope();
  CSoundRandomScope(const CSoundRandomScope&) = delete;
  CSoundRandomScope& operator=(const CSoundRandomScope&) = delete;

 private:
  uint32_t* previous;
};

// While one lives, this thread draws from a copy of the state it drew from, dropped at the end:
// that sequence goes on as if nothing had been drawn inside. For a tool that only looks at the
// game (the level watch's reports). Scopes nest; one opened inside draws from its own state.
class CDetachedRandomScope {
 public:
  CDetachedRandomScope();
  ~CDetachedRandomScope();
  CDetachedRandomScope(const CDetachedRandomScope&) = delete;
  CDetachedRandomScope& operator=(const CDetachedRandomScope&) = delete;

 private:
  uint32_t copy;
  uint32_t* previous;
};

float randomUnit();
float randomFloat(float lo, float hi);
int randomInt(int lo, int hi);
bool randomChance(float p);
CVector& randomVectorInCone(CVector& out, const CVector& dir, float spread);
CVector& randomVectorInCone2(CVector& out, const CVector& dir, float pitchSpread, float headingSpread);
CVector& randomPointInSphere(CVector& out);
CVector& randomUnitVector(CVector& out);

float wrapAnglePi(float a);
float wrapAngle2Pi(float a);
float clampAngle(float a, float limit);
float approachAngle(float target, float rate, float current, float dt);
float responseCurve(float shape, float x);

float clampFloat(float lo, float value, float hi);
float clampSymmetric(float value, float limit);
int clampInt(int lo, int value, int hi);
int clampIntSymmetric(int value, int limit);
int compareToRange(float lo, float value, float hi);
int compareToSymmetricRange(float value, float limit);
bool isInRange(float lo, float value, float hi);
bool isInSymmetricRange(float value, float limit);
CVector& clampVector(CVector& out, const CVector& v, float limit);

// A launch velocity from a point to a target offset within the given speed, time and angle limits
// (gravity signed, negative pulling down); either output may be null.
bool solveLaunchVelocity(const CVector& offset, float minSpeed, float maxSpeed, float minTime, float maxTime,
                         float minAngle, float maxAngle, float gravity, CVector* velocity, float* time);

// Entries 0..1919 are the classic table; it runs on so that spans of the widest frame the software
// path accepts (8192 pixels) find their reciprocal too.
constexpr int kReciprocalEntries = 8194;
extern uint32_t gReciprocalTable[kReciprocalEntries];
void initReciprocalTable();

void shutdownStub();
[[noreturn]] void breakLoop();
