// Random numbers, angle wrapping, clamps and range tests, and the reciprocal table of the span fill.
#pragma once

#include <cstdint>

struct CVector;

// The system's 15-bit generator: one state per thread, draws in [0, 32767]. Seeding sets the
// game's state, the drawing's, the sound's and the file layer's alike.
void seedRandom(uint32_t seed);
int randomDraw();

// While one lives, this thread draws from the given state; the scope's kinds below name theirs.
class CRandomStateScope {
 public:
  CRandomStateScope(const CRandomStateScope&) = delete;
  CRandomStateScope& operator=(const CRandomStateScope&) = delete;

 protected:
  explicit CRandomStateScope(uint32_t* state);
  ~CRandomStateScope();

  uint32_t* const previous;  // the state this thread drew from before
};

// While one lives, this thread draws from the drawing's own state: what a frame draws differs
// between the drawing paths, with the HUD on or off and with a menu open, and must never move
// the game's sequence. Scopes nest.
class CDrawingRandomScope : public CRandomStateScope {
 public:
  CDrawingRandomScope();
};

// While one lives, this thread draws from the sound's own state: which of a name's matching
// samples a start plays. When a sound starts can hang on how long another has played on the
// device's clock, which runs on through menus and the front end, and on what the map and the
// menus play; none of it may move the game's sequence. Scopes nest, with drawing scopes too.
class CSoundRandomScope : public CRandomStateScope {
 public:
  CSoundRandomScope();
};

// While one lives, this thread draws from the file layer's own state: which cached pod handle a
// full cache gives up. When a file is read hangs on the drawing path (what a frame or a loading
// screen draws loads its textures then) and on what was read before; none of it may move the
// game's sequence. Scopes nest, with the others too.
class CFileRandomScope : public CRandomStateScope {
 public:
  CFileRandomScope();
};

// While one lives, this thread draws from a copy of the state it drew from, dropped at the end:
// that sequence goes on as if nothing had been drawn inside. For a tool that only looks at the
// game (the level watch's reports). Scopes nest; one opened inside draws from its own state.
class CDetachedRandomScope : public CRandomStateScope {
 public:
  CDetachedRandomScope();

 private:
  uint32_t copy;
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
