/*
 * Produces effect files in two text forms. The key form is a chain of calls that each append a
 * line and return the same object, with no check on order or content. The line form collects label
 * and value pairs in a CLines buffer, one record per system, and the record version decides which
 * labels appear and in what order. A file is the form header followed by its records.
 */
#include "tools/lib/fxwriter.h"

#include <cstdio>

namespace tools {

namespace {

// Numbers in the C locale whatever the tool's locale.
std::string number(float v) {
  // Large enough for any finite float: the longest has a sign, 39 digits, a point and six
  // decimals, 47 characters.
  char text[64];
  snprintf(text, sizeof text, "%f", double(v));
  // A decimal comma would also read as a separator in the comma-joined vectors below.
  for (char* c = text; *c; c++)
    if (*c == ',') *c = '.';
  return text;
}

class CLines {
 public:
  void value(const char* label, const std::string& text) {
    out += label;
    out += "\n" + text + "\n";
  }
  void integer(const char* label, int v) { value(label, std::to_string(v)); }
  void real(const char* label, float v) { value(label, number(v)); }
  // The reference to an array of three makes a wrong length a compile error.
  void vector(const char* label, const float (&v)[3]) {
    value(label, number(v[0]) + "," + number(v[1]) + "," + number(v[2]));
  }
  // Writes the components in stored order, so alpha comes first.
  void colour(const char* label, const int (&c)[4]) {
    value(label, std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
                     std::to_string(c[3]));
  }
  std::string out;
};

}  // namespace

CFxKeyText& CFxKeyText::line(const std::string& text) {
  text_ += text + "\n";
  return *this;
}

CFxKeyText& CFxKeyText::system(const std::vector<std::pair<std::string, std::string>>& keys) {
  begin();
  // Keys go out in the order given, and repeated names are kept.
  for (const auto& [name, value] : keys) key(name, value);
  return end();
}

std::string buildFxLineRecord(const SFxLineSystem& s, int version) {
  CLines l;
  // Written directly because [System] is a label with no value line, which value() cannot produce.
  l.out = "[System]\n[Version]\n" + std::to_string(version) + "\n";
  l.value("[Name]", s.name);
  l.integer("[ShapeType]", s.shapeType);
  l.value("[Texture]", s.texture);
  l.vector("[Origin]", s.origin);
  l.vector("[AttractPoint]", s.attractPoint);
  l.vector("[Velocity]", s.velocity);
  l.vector("[Force]", s.force);
  l.vector("[Direction]", s.direction);
  l.vector("[SystemAcceleration]", s.systemAcceleration);
  l.vector("[Frequency]", s.frequency);
  l.vector("[EmitAngles]", s.emitAngles);
  l.real("[Rate]", s.rate);
  l.real("[StartSize]", s.startSize);
  l.real("[SizeVar]", s.sizeVar);
  l.real("[EndSize]", s.endSize);
  l.real("[Life]", s.life);
  l.real("[LifeVar]", s.lifeVar);
  l.colour("[StartColor]", s.startColor);
  l.colour("[EndColor]", s.endColor);
  l.colour("[CeilingColor]", s.ceilingColor);
  l.real("[Speed]", s.speed);
  l.real("[SpeedVar]", s.speedVar);
  l.integer("[AttractFlag]", s.attractFlag);
  l.real("[AttractStrength]", s.attractStrength);
  l.integer("[AttachFlag]", s.attachFlag);
  l.integer("[PulseEnabled]", s.pulseEnabled);
  l.real("[PulseTimer]", s.pulseTimer);
  // From version 5 the single [Radius] is gone and the shape radius comes before its variation;
  // older records have [Radius] first and the shape radius last.
  if (version >= 5) {
    l.vector("[ShapeRadius]", s.shapeRadius);
    l.real("[ShapeRadiusVar]", s.shapeRadiusVar);
  } else {
    l.real("[Radius]", s.radius);
    l.real("[ShapeRadiusVar]", s.shapeRadiusVar);
    l.vector("[ShapeRadius]", s.shapeRadius);
  }
  l.real("[Spin]", s.spin);
  l.real("[SpinVar]", s.spinVar);
  l.integer("[BlendMode]", s.blendMode);
  l.integer("[UseCollision]", s.useCollision);
  l.integer("[Anchored]", s.anchored);
  l.real("[StartRotation]", s.startRotation);
  l.integer("[AnimatedTex]", s.animatedTex);
  l.real("[FramesPerSec]", s.framesPerSec);
  l.real("[FrameSize]", s.frameSize);
  l.integer("[NumFrames]", s.numFrames);
  // The newer fields sit at the end: a version 4 or 5 record stops after this one, and version 6
  // adds the orientation flag.
  if (version >= 4) l.real("[StartRotationVar]", s.startRotationVar);
  if (version >= 6) l.integer("[OrientToDirection]", s.orientToDirection);
  return l.out;
}

std::string buildFxLineFile(int formVersion, int numSystems, int drawBeforePost,
                            const std::vector<SFxLineSystem>& systems, int recordVersion) {
  CLines l;
  l.out = "[Effect]\n" + std::to_string(formVersion) + "\n";
  // The count is the caller's and is not compared with systems.size(), so a file can announce 3
  // systems and hold 2.
  l.integer("[NumSystems]", numSystems);
  if (formVersion == 2) l.integer("[DrawBeforePost]", drawBeforePost);
  l.out += "[Systems]\n";
  // All records of a file share one recordVersion, which is independent of formVersion.
  for (const SFxLineSystem& s : systems) l.out += buildFxLineRecord(s, recordVersion);
  return l.out;
}

}  // namespace tools
