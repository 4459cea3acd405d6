// The .fx reader. Two forms: the key form ("Key=value" lines in BEGINSYSTEM()/ENDSYSTEM()
// blocks) and the line form of the effect editor (a header, then one line-format record per
// system). The second line tells them apart: an integer 0 to 2 is the line form's version.
#include <cstdio>
#include <cstring>

#include "core/fx/effects.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

namespace {

// The buffer in loadKeyForm is one character larger than this, which leaves room for the
// terminator.
constexpr int kKeyLineLength = 80;
// Degrees to radians: 90 in a file becomes about 1.5708 in the description.
constexpr float kDegrees = 0.017453292f;

// Cuts the text to the caller's buffer. A caller may pass a null buffer or size 0 and then learns
// of the failure from the return value alone.
void setError(char* error, int errorSize, const char* text) {
  if (error && errorSize > 0) snprintf(error, size_t(errorSize), "%s", text);
}

// Numbers of a value text through the formatted reader, so that they read in the C locale.
template <class... Args>
int scanValue(const char* text, const char* format, Args*... out) {
  CInStreamMemory in(const_cast<char*>(text), int(strlen(text)));
  return readFormatted(&in, format, out...);
}

// The fallback is loaded first and the scan's count is ignored, so a text without a number gives
// the fallback back.
int integerValue(const char* text, int fallback) {
  int v = fallback;
  scanValue(text, "%d", &v);
  return v;
}
float realValue(const char* text, float fallback) {
  float v = fallback;
  scanValue(text, "%f", &v);
  return v;
}
// Components that the text does not give keep their values.
void vectorValue(const char* text, CVector& v) { scanValue(text, "%f %f %f", &v.x, &v.y, &v.z); }
// Reads the top byte first: "255 20 150 255" gives 0xFF1496FF. The four parts start from the old
// colour, so a shorter text changes only its leading parts.
void colourValue(const char* text, uint32_t& colour) {
  int c[4] = {int(colour >> 24), int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), int(colour & 0xFF)};
  scanValue(text, "%d %d %d %d", &c[0], &c[1], &c[2], &c[3]);
  // Masking keeps a part above 255 from spilling into its neighbour: 256 becomes 0.
  colour = uint32_t(c[0]) << 24 | uint32_t(c[1] & 0xFF) << 16 | uint32_t(c[2] & 0xFF) << 8 | uint32_t(c[3] & 0xFF);
}
// Takes the array by reference so that sizeof sees all 64 bytes; longer values are cut to 63
// characters.
void textValue(const char* text, char (&out)[64]) { snprintf(out, sizeof out, "%s", text); }

// One key line into the description; unknown keys are ignored.
void applyKey(const char* key, const char* value, int version, SPtclSysInfo& s) {
  // The match is exact, including case and spaces: "life" does not set Life.
  auto is = [key](const char* name) { return strcmp(key, name) == 0; };
  if (is("Name")) textValue(value, s.Name);
  else if (is("TextureFilename")) textValue(value, s.TextureFilename.name);
  else if (is("ShapeType")) s.ShapeType = integerValue(value, s.ShapeType);
  else if (is("ShapeRadius")) {
    // One number serves all three axes; when it is missing, the present x is spread to y and z.
    const float r = realValue(value, s.ShapeRadius.x);
    s.ShapeRadius = CVector(r, r, r);
  } else if (is("ShapeRadiusVar")) s.ShapeRadiusVar = realValue(value, s.ShapeRadiusVar);
  else if (is("ShapeSize")) {
    // Shares its field with ShapeRadius and looks at the shape type as read so far, so the
    // ShapeType line has to come earlier in the block. For other types the line has no effect.
    if (s.ShapeType == 2 || s.ShapeType == 4) vectorValue(value, s.ShapeRadius);
  } else if (is("Origin")) vectorValue(value, s.Origin);
  else if (is("Velocity")) vectorValue(value, s.Velocity);
  else if (is("Force")) vectorValue(value, s.Force);
  else if (is("Direction")) vectorValue(value, s.Direction);
  else if (is("EmitAngles") || is("Frequency")) {
    // Starts from zero, not from the stored angles, because those are already in radians and would
    // be scaled a second time. A component that the text leaves out therefore becomes 0.
    CVector v(0, 0, 0);
    vectorValue(value, v);
    (is("EmitAngles") ? s.EmitAngles : s.Frequency) = CVector(v.x * kDegrees, v.y * kDegrees, v.z * kDegrees);
  } else if (is("StartColor")) colourValue(value, s.StartColor);
  else if (is("EndColor")) colourValue(value, s.EndColor);
  else if (is("CeilingColor")) colourValue(value, s.CeilingColor);
  else if (is("Rate")) s.Rate = float(integerValue(value, int(s.Rate)));
  else if (is("StartSize")) s.StartSize = realValue(value, s.StartSize);
  else if (is("EndSize")) s.EndSize = realValue(value, s.EndSize);
  else if (is("SizeVar")) s.SizeVar = realValue(value, s.SizeVar);
  else if (is("Speed")) s.Speed = realValue(value, s.Speed);
  else if (is("SpeedVar")) s.SpeedVar = realValue(value, s.SpeedVar);
  else if (is("Life")) s.Life = realValue(value, s.Life);
  else if (is("LifeVar")) s.LifeVar = realValue(value, s.LifeVar);
  else if (is("Spin")) s.Spin = realValue(value, s.Spin);
  else if (is("SpinVar")) s.SpinVar = realValue(value, s.SpinVar);
  else if (is("PulseTimer")) {
    s.PulseTimer = realValue(value, s.PulseTimer);
    // A positive timer switches pulsing on; zero or less leaves the switch as it was.
    if (s.PulseTimer > 0.0f) s.pulseEnabled = 1;
  } else if (is("AttractFlag")) s.AttractFlag = integerValue(value, 0) != 0;
  else if (is("AttractPoint")) vectorValue(value, s.AttractPoint);
  else if (is("AttractStrength")) s.AttractStrength = realValue(value, s.AttractStrength);
  else if (is("AttachFlag")) s.AttachFlag = integerValue(value, 0) != 0;
  else if (is("BlendMode")) s.BlendMode = blendModeFromData(integerValue(value, s.BlendMode));
  else if (is("UseCollision")) s.UseCollision = integerValue(value, 0) != 0;
  else if (is("Anchored")) s.Anchored = integerValue(value, 0) != 0;
  else if (version >= 2) {
    // In a version 1 file these four keys are passed over like unknown ones.
    if (is("AnimatedTex")) s.AnimatedTex = integerValue(value, s.AnimatedTex);
    else if (is("FramesPerSec")) s.FramesPerSec = realValue(value, s.FramesPerSec);
    else if (is("FrameSize")) s.FrameSize = realValue(value, s.FrameSize);
    else if (is("NumFrames")) s.NumFrames = integerValue(value, s.NumFrames);
  }
}

// Reads the file in one pass. The header keys fill two locals, and each block fills the slot at
// current, which ENDSYSTEM() moves on. Both header keys must come before the first system line.
bool loadKeyForm(CInStream* stream, CEffectInfo* out, char* error, int errorSize) {
  int version = 0, numSystems = 0;
  bool versionSeen = false, countSeen = false, open = false;
  int current = 0;
  char line[kKeyLineLength + 1];
  for (;;) {
    const int length = readLine(stream, line, int(sizeof line));
    if (length < 0) break;
    // Skips blank lines and comment lines, which are those starting with a slash.
    if (length == 0 || line[0] == '/') continue;
    // Splits the line in place at its first equals sign, so a value may contain further ones.
    // Spaces are not trimmed: "Life =2" gives the key "Life " with its space, which matches
    // nothing.
    char* equals = strchr(line, '=');
    const char* value = "";
    if (equals) {
      *equals = 0;
      value = equals + 1;
    }
    if (strcmp(line, "version") == 0 || strcmp(line, "numSystems") == 0) {
      // The first letter is enough here, since the test above has let through only the two names.
      const bool isVersion = line[0] == 'v';
      bool& seen = isVersion ? versionSeen : countSeen;
      // The first occurrence counts: after "version=2", a later "version=1" is read over, inside a
      // block too.
      if (!seen) (isVersion ? version : numSystems) = integerValue(value, 0);
      seen = true;
      continue;
    }
    // Must come before any use of systems[current]. Once the last slot is closed, the next line
    // that is not blank, a comment or a header key ends the reading.
    if (current >= kMaxEffectSystems) {
      debugPrintf("PARTICLE MANAGER: Trying to load too many systems! Stopped at %d.\n", kMaxEffectSystems);
      open = false;
      break;
    }
    // Zero stands for "not given", so an explicit version=0 is refused as well.
    if (version == 0) {
      setError(error, errorSize, "PARTICLE MANAGER: No version specified! Load Failed...");
      return false;
    }
    if (numSystems == 0) {
      setError(error, errorSize, "PARTICLE MANAGER: Number of systems to load not specified! Load Failed...");
      return false;
    }
    if (strcmp(line, "BEGINSYSTEM()") == 0) {
      // Defaults go in before the block's keys, so a key that the file leaves out keeps its
      // default.
      out->systems[current].setDefaults();
      open = true;
    } else if (strcmp(line, "ENDSYSTEM()") == 0) {
      open = false;
      current++;
    } else {
      applyKey(line, value, version, out->systems[current]);
    }
  }
  // The stream ended inside a block, so the last system may be incomplete.
  if (open) {
    setError(error, errorSize, "PARTICLE MANAGER: No ENDSYSTEM() tag found! Load fail...\n");
    return false;
  }
  // This is the count the header declares, not the number of blocks read, so checkSystemCount can
  // still refuse a file whose reading stopped at the limit.
  out->numSystems = numSystems;
  out->drawBeforePost = 1;
  return true;
}

// Continues right after the version number. Version 2 reads: skipped line, count, skipped line,
// flag, skipped line, records. Versions 0 and 1 lack the flag and its line, so the flag stays 1.
bool loadLineForm(CInStream* stream, const char* name, int version, CEffectInfo* out, char* error, int errorSize) {
  int numSystems = 0, flag = 1;
  bool ok = skipLines(stream, 1) == 1 && readFormatted(stream, "%d\n", &numSystems) == 1;
  if (ok && version == 2) ok = skipLines(stream, 1) == 1 && readFormatted(stream, "%d\n", &flag) == 1;
  if (ok) ok = skipLines(stream, 1) == 1;
  if (!ok) {
    setError(error, errorSize, "PARTICLE MANAGER: Bad effect header! Load Failed...");
    return false;
  }
  // Limits only the loop, to stay inside the array. A count of 7 reads five records, but 7 is what
  // gets stored and then refused; a negative count reads none.
  const int records = numSystems < 0 ? 0 : numSystems > kMaxEffectSystems ? kMaxEffectSystems : numSystems;
  for (int i = 0; i < records; i++) out->systems[i].loadText(stream, name);
  out->numSystems = numSystems;
  out->drawBeforePost = flag != 0 ? 1 : 0;
  return true;
}

// An effect runs at most five systems; a file that asks for more is refused rather than left to
// stop the game when the effect starts.
bool checkSystemCount(int numSystems, char* error, int errorSize) {
  if (numSystems <= kMaxEffectSystems) return true;
  if (error && errorSize > 0)
    snprintf(error, size_t(errorSize), "PARTICLE MANAGER: Too many systems (%d, at most %d)! Load Failed...",
             numSystems, kMaxEffectSystems);
  return false;
}

}  // namespace

// Tries the second line as a version number, hands the stream to the matching reader, then checks
// the count and clamps the values. On failure the description is left cleared.
bool loadEffectStream(CInStream* stream, const char* name, CEffectInfo* out, char* error, int errorSize) {
  out->clear();
  int form = -1;
  // A text second line such as "numSystems=1" fails the integer read, and form stays -1, which
  // selects the key form.
  if (skipLines(stream, 1) == 1 && readFormatted(stream, "%d\n", &form) != 1) form = -1;
  bool ok;
  if (form >= 0 && form <= 2) {
    ok = loadLineForm(stream, name, form, out, error, errorSize);
  } else {
    // The test has used up the first two lines, which in the key form may hold header keys. The
    // line form needs no rewind.
    stream->seek(0, 0);
    ok = loadKeyForm(stream, out, error, errorSize);
  }
  if (ok) ok = checkSystemCount(out->numSystems, error, errorSize);
  if (!ok) {
    // Systems read before the error was found must not stay behind in the result.
    out->clear();
    return false;
  }
  const int count = out->numSystems < kMaxEffectSystems ? out->numSystems : kMaxEffectSystems;
  for (int i = 0; i < count; i++) out->systems[i].clampValues();
  snprintf(out->name, sizeof out->name, "%s", name);
  return true;
}

bool loadEffectFile(const char* fileName, CEffectInfo* out, char* error, int errorSize) {
  CInStreamFile file;
  // A file that cannot be opened goes to FATAL, while bad content is reported through error and a
  // false return.
  if (!file.open("data", fileName, 0)) FATAL("CEffect::load - Can't open : %s", fileName);
  if (!loadEffectStream(&file, fileName, out, error, errorSize)) return false;
  const int count = out->numSystems < kMaxEffectSystems ? out->numSystems : kMaxEffectSystems;
  // The key reader stores only the texture's name; the texture itself is set here, and systems
  // without a name are passed over.
  for (int i = 0; i < count; i++)
    if (out->systems[i].TextureFilename.name[0]) setTexture(&out->systems[i].TextureFilename, 0);
  return true;
}
