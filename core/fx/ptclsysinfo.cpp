/*
 * Sets up, reads and bounds the description of one particle system. The reader walks the stream
 * strictly forwards, taking a label line and a value line for each field, so the order of the
 * assignments in loadText is itself the file format. The version number decides which fields are
 * present and how the radii are laid out. A record that cannot be read goes to the fatal error,
 * and one that can ends in the clamps.
 */
#include "core/fx/ptclsysinfo.h"

#include <cstring>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/math/random.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kVectorLimit = 36000.0f;

// Each component is limited on its own, so a vector with one large component changes direction as
// well as length.
void clampVectorComponents(CVector& v, float limit) {
  v.x = clampSymmetric(v.x, limit);
  v.y = clampSymmetric(v.y, limit);
  v.z = clampSymmetric(v.z, limit);
}

// The line-format reader: every value after the version is preceded by one label line and stands
// on a line of its own. A value that does not read is named in the debug log, with the file and
// its label, before the fatal error, so that whoever edits the file can find it.
class CLineRecord {
 public:
  // A null source becomes an empty string because the message in read prints it with %s.
  CLineRecord(CInStream* stream, const char* source) : stream_(stream), source_(source ? source : "") {}

  static void corrupt() { FATAL("SParticleSysInfo::loadText - Corrput"); }

  void label() {
    if (readLine(stream_, label_, int(sizeof label_)) < 0) corrupt();
  }
  int integer() {
    int value = 0;
    read("%d", 1, &value);
    return value;
  }
  float real() {
    float value = 0.0f;
    read("%f", 1, &value);
    return value;
  }
  CVector vector() {
    CVector v(0, 0, 0);
    read("%f,%f,%f", 3, &v.x, &v.y, &v.z);
    return v;
  }
  // The file lists alpha first: "255,16,32,48" gives 0xFF102030. Only the low eight bits of each
  // number survive, so 256 counts as 0.
  uint32_t colour() {
    int a = 0, r = 0, g = 0, b = 0;
    read("%d,%d,%d,%d", 4, &a, &r, &g, &b);
    return uint32_t(a) << 24 | uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
  }
  uint8_t flag() { return integer() != 0 ? 1 : 0; }
  void text(char (&out)[64]) {
    label();
    if (readLine(stream_, out, int(sizeof out)) < 0) corrupt();
  }

 private:
  // The label, then the value's line read with the format.
  template <class... Out>
  void read(const char* format, int fields, Out*... out) {
    // The label's text is not compared with anything; it is kept only for the message, so fields
    // are matched by position alone.
    label();
    if (readLine(stream_, value_, int(sizeof value_)) < 0) corrupt();
    // The value is parsed from a stream over this one line, so a line with too few numbers fails
    // the field count instead of taking numbers from the next label or value.
    CInStreamMemory line(value_, int(strlen(value_)));
    if (readFormatted(&line, format, out...) == fields) return;
    debugPrintf("%s: %s cannot take \"%s\"\n", source_, label_, value_);
    corrupt();
  }

  CInStream* stream_;
  const char* source_;
  char label_[64] = "";
  char value_[128] = "";
};

}  // namespace

void SPtclSysInfo::setDefaults() {
  // Zeroes each field not named below, and the unused tails of the name buffers. This relies on
  // the struct staying plain data: a member that owns memory or has virtual methods would be
  // broken by it.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  std::strcpy(Name, "System");
  BlendMode = kBlendModeAdd;
  ShapeRadius = CVector(1, 1, 1);
  Direction = CVector(0, 0, 1);
  Rate = 100.0f;
  PulseTimer = -1.0f;
  Life = 1.0f;
  StartSize = 1.0f;
  EndSize = 1.0f;
  StartColor = 0xFFFFFFFFu;
  EndColor = 0;
  CeilingColor = 0xFFFFFFFFu;
  Speed = 1.0f;
  std::strcpy(TextureFilename.name, "white.tif");
}

void SPtclSysInfo::clampValues() {
  clampVectorComponents(Force, kVectorLimit);
  clampVectorComponents(Velocity, kVectorLimit);
  clampVectorComponents(EmitAngles, 360.0f);
  clampVectorComponents(Frequency, kVectorLimit);
  Rate = clampSymmetric(Rate, 100.0f);
  StartSize = clampFloat(0.0f, StartSize, 100.0f);
  EndSize = clampFloat(0.0f, EndSize, 100.0f);
  SizeVar = clampFloat(0.0f, SizeVar, 100.0f);
  // Life has to be limited before LifeVar, whose upper limit it is. Life 15 with LifeVar 12
  // becomes 10 and 10; in the other order LifeVar would stay at 12, above the life it varies.
  Life = clampFloat(0.0f, Life, 10.0f);
  LifeVar = clampFloat(0.0f, LifeVar, Life);
  Speed = clampFloat(0.0f, Speed, 5000.0f);
  SpeedVar = clampSymmetric(SpeedVar, 5000.0f);
  ShapeRadiusVar = clampSymmetric(ShapeRadiusVar, 500.0f);
  PulseTimer = clampFloat(-1.0f, PulseTimer, 10.0f);
  startRotation = clampSymmetric(startRotation, kTwoPi);
  startRotationVar = clampSymmetric(startRotationVar, kTwoPi);
  // Shapes 1, 5 and 7 take one radius from x for all three axes; 3 and 6 share x with z and keep
  // their own y. Whatever the file or a caller put in the overwritten components is lost.
  switch (ShapeType) {
    case 1:
    case 5:
    case 7:
      ShapeRadius.y = ShapeRadius.z = ShapeRadius.x;
      break;
    case 3:
    case 6:
      ShapeRadius.z = ShapeRadius.x;
      break;
    default:
      break;
  }
}

void SPtclSysInfo::loadText(CInStream* stream, const char* source) {
  CLineRecord in(stream, source);
  // The two heading lines are skipped unread, and the version that follows has no label line, so
  // it is read straight from the stream.
  if (skipLines(stream, 2) != 2) CLineRecord::corrupt();
  int version = 0;
  if (readFormatted(stream, "%d\n", &version) != 1) CLineRecord::corrupt();
  if (version < 1 || version > 6) FATAL("SParticleSysInfo::load - Bad version %d", version);

  in.text(Name);
  ShapeType = in.integer();
  in.text(TextureFilename.name);
  Origin = in.vector();
  AttractPoint = in.vector();
  Velocity = in.vector();
  Force = in.vector();
  Direction = in.vector();
  systemAcceleration = in.vector();
  Frequency = in.vector();
  EmitAngles = in.vector();
  Rate = in.real();
  StartSize = in.real();
  SizeVar = in.real();
  EndSize = in.real();
  Life = in.real();
  LifeVar = in.real();
  StartColor = in.colour();
  EndColor = in.colour();
  CeilingColor = in.colour();
  Speed = in.real();
  SpeedVar = in.real();
  AttractFlag = in.flag();
  AttractStrength = in.real();
  AttachFlag = in.flag();
  pulseEnabled = in.flag();
  PulseTimer = in.real();
  if (version >= 5) {
    ShapeRadius = in.vector();
    ShapeRadiusVar = in.real();
  } else {
    // Older editors kept one radius and a vector beside it.
    float radius = in.real();
    ShapeRadiusVar = in.real();
    ShapeRadius = in.vector();
    // The single radius counts only for shapes 1 and 6; the others use the vector. For example,
    // shape 6 with radius 5 and vector 1,2,3 ends as (5, 0, 5), while shape 2 ends as (1, 0, 3).
    if (ShapeType == 1) {
      ShapeRadius = CVector(radius, radius, radius);
    } else if (ShapeType == 2 || ShapeType == 3) {
      ShapeRadius.y = 0.0f;
    } else if (ShapeType == 6) {
      ShapeRadius = CVector(radius, 0.0f, radius);
    }
  }
  Spin = in.real();
  SpinVar = in.real();
  BlendMode = blendModeFromData(in.integer());
  UseCollision = uint8_t(in.integer() & 0xFF);
  Anchored = in.flag();
  startRotation = in.real();
  AnimatedTex = in.integer();
  FramesPerSec = in.real();
  FrameSize = in.real();
  NumFrames = in.integer();
  // A record too old to hold these two fields leaves them as they were, which is zero in a newly
  // constructed description.
  if (version >= 4) startRotationVar = in.real();
  if (version >= 6) orientToDirection = in.integer();
  clampValues();
}
