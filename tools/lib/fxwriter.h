// Writers for .fx effect files: the key form ("Key=value" lines inside BEGINSYSTEM() and
// ENDSYSTEM()) and the effect editor's line form (a header, then one line-format record per
// system, each value on its own line under a label line).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tools {

// Key form, line by line in the order asked: quirky files are made by putting lines where the
// reader does not expect them.
class CFxKeyText {
 public:
  CFxKeyText& line(const std::string& text);
  CFxKeyText& comment(const std::string& text) { return line("// " + text); }
  CFxKeyText& version(int v) { return line("version=" + std::to_string(v)); }
  CFxKeyText& numSystems(int n) { return line("numSystems=" + std::to_string(n)); }
  CFxKeyText& begin() { return line("BEGINSYSTEM()"); }
  CFxKeyText& end() { return line("ENDSYSTEM()"); }
  CFxKeyText& key(const std::string& name, const std::string& value) { return line(name + "=" + value); }
  // A whole system: BEGINSYSTEM(), the keys, ENDSYSTEM().
  CFxKeyText& system(const std::vector<std::pair<std::string, std::string>>& keys);
  const std::string& text() const { return text_; }

 private:
  std::string text_ = "// effect\n";
};

// One system of the line form, in the record's order; angles in radians.
struct SFxLineSystem {
  std::string name = "System";
  int shapeType = 0;
  std::string texture = "white.tif";
  float origin[3] = {0, 0, 0};
  float attractPoint[3] = {0, 0, 0};
  float velocity[3] = {0, 0, 0};
  float force[3] = {0, 0, 0};
  float direction[3] = {0, 0, 1};
  float systemAcceleration[3] = {0, 0, 0};
  float frequency[3] = {0, 0, 0};
  float emitAngles[3] = {0, 0, 0};
  float rate = 100, startSize = 1, sizeVar = 0, endSize = 1, life = 1, lifeVar = 0;
  int startColor[4] = {255, 255, 255, 255};  // alpha, red, green, blue
  int endColor[4] = {0, 0, 0, 0};
  int ceilingColor[4] = {255, 255, 255, 255};
  float speed = 1, speedVar = 0;
  int attractFlag = 0;
  float attractStrength = 0;
  int attachFlag = 0, pulseEnabled = 0;
  float pulseTimer = -1;
  float radius = 1;                        // versions 1 to 4 only
  float shapeRadius[3] = {1, 1, 1};
  float shapeRadiusVar = 0;
  float spin = 0, spinVar = 0;
  int blendMode = 1, useCollision = 0, anchored = 0;
  float startRotation = 0;
  int animatedTex = 0;
  float framesPerSec = 0, frameSize = 0;
  int numFrames = 0;
  float startRotationVar = 0;  // version 4 and up
  int orientToDirection = 0;   // version 6
};

// One system record of the given record version (1 to 6).
std::string buildFxLineRecord(const SFxLineSystem& system, int version);
// A whole line-form file: form version 0 to 2 (2 carries the draw-before-post flag), the count
// as written, then the records.
std::string buildFxLineFile(int formVersion, int numSystems, int drawBeforePost,
                            const std::vector<SFxLineSystem>& systems, int recordVersion = 6);

}  // namespace tools
