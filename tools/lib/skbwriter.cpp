/*
 * Serializes a skeleton to bytes, and a motion to readable text. buildSkb checks the whole
 * skeleton first, then writes version, bones, state names and motions, with appendSkbMotion adding
 * each motion to the same vector. Lists are stored without offsets, so the order of the writes is
 * the format itself. motionText shares only the data types with the binary path.
 */
#include "tools/lib/skbwriter.h"

#include <cstdio>

#include "tools/lib/blocktext.h"
#include "tools/lib/bytewriter.h"
#include "tools/lib/files.h"

namespace tools {

namespace {

void appendTransition(SByteWriter& b, const SSkbTransition& t) {
  b.i32(t.stateKey);
  b.i32(t.kind);
  b.i32(t.targetMotion);
  b.f32(t.targetFrame);
  b.f32(t.duration);
  // The bool becomes one byte of 0 or 1 plus three zero bytes, so the field takes four bytes and
  // the fields after it keep their places.
  uint8_t flag[4] = {uint8_t(t.flag ? 1 : 0), 0, 0, 0};
  b.raw(flag, 4);
}

}  // namespace

// The key stores its frame in 16 bits, so a frame must not exceed 32767.
SBoneRotationKey rotationKey(int frame, float pitch, float bank, float heading) {
  return {int16_t(frame), angleToKeyAngle(pitch), angleToKeyAngle(bank), angleToKeyAngle(heading)};
}

SBoneVectorKey vectorKey(int frame, const CVector& v) { return {frame, v.x, v.y, v.z}; }

// Appends without clearing out and without checking limits. A caller other than buildSkb has to
// keep to the limits on events, keys and tracks itself.
void appendSkbMotion(const SSkbMotion& m, std::vector<uint8_t>* out) {
  SByteWriter b{out};
  b.name(m.name, 30);
  b.f32(m.rate);
  b.i32(m.state);
  b.i32(m.frameCount);
  b.i32(m.endFrame);
  appendTransition(b, m.endTransition);
  b.i32(int32_t(m.transitions.size()));
  for (const SSkbTransition& t : m.transitions) appendTransition(b, t);
  b.i32(int32_t(m.events.size()));
  for (auto [frame, event] : m.events) {
    b.i32(frame);
    b.i32(event);
  }
  b.i32(int32_t(m.keys.size()));
  for (int32_t k : m.keys) b.i32(k);
  // The totals go out ahead of the key data, and root motion counts among the vectors. Two tracks
  // with 3 rotation, 1 scale and 2 translation keys each, plus 4 root keys, give 6 rotations and
  // 10 vectors.
  size_t rotations = 0, vectors = m.rootMotion.size();
  for (const SSkbTrack& t : m.tracks) {
    rotations += t.rotation.size();
    vectors += t.scale.size() + t.translation.size();
  }
  b.i32(int32_t(rotations));
  b.i32(int32_t(vectors));
  b.i32(int32_t(m.tracks.size()));
  for (const SSkbTrack& t : m.tracks) {
    // Keys are copied as they lie in memory, so a change to either key struct's layout changes the
    // file.
    b.raw(t.rotation.data(), t.rotation.size() * sizeof(SBoneRotationKey));
    b.raw(t.scale.data(), t.scale.size() * sizeof(SBoneVectorKey));
    b.raw(t.translation.data(), t.translation.size() * sizeof(SBoneVectorKey));
  }
  b.raw(m.rootMotion.data(), m.rootMotion.size() * sizeof(SBoneVectorKey));
  // The count of each track follows the key data, in the same track order; these counts are what
  // divides the run of keys above into tracks again.
  for (const SSkbTrack& t : m.tracks) {
    b.i32(int32_t(t.rotation.size()));
    b.i32(int32_t(t.scale.size()));
    b.i32(int32_t(t.translation.size()));
  }
  b.i32(int32_t(m.rootMotion.size()));
}

bool buildSkb(const SSkbSkeleton& s, std::vector<uint8_t>* out, std::string* error) {
  if (s.bones.size() > size_t(kMaxBones)) return fail(error, "more than 120 bones");
  if (s.states.size() > size_t(kMaxMotionStates)) return fail(error, "more than 400 states");
  // A parent must have a smaller index, or be -1 for none: bone 2 may name -1, 0 or 1, and bone 0
  // only -1. This rules out cycles.
  for (size_t i = 0; i < s.bones.size(); i++)
    if (s.bones[i].parent < -1 || s.bones[i].parent >= int32_t(i))
      return fail(error, "bone " + s.bones[i].name + ": parent must come first");
  for (const SSkbMotion& m : s.motions) {
    if (m.events.size() > size_t(kMaxMotionEvents)) return fail(error, "motion " + m.name + ": more than 15 events");
    if (m.keys.size() > size_t(kMaxMotionKeys)) return fail(error, "motion " + m.name + ": more than 10 keys");
    if (m.tracks.size() > size_t(kMaxBones)) return fail(error, "motion " + m.name + ": more than 120 tracks");
  }
  // Cleared only after every check has passed, so a refused skeleton leaves the caller's bytes as
  // they were.
  out->clear();
  SByteWriter b{out};
  b.i32(s.version);
  b.i32(int32_t(s.bones.size()));
  for (const SSkbBone& bone : s.bones) {
    b.name(bone.name, 32);
    b.i32(bone.parent);
  }
  b.i32(int32_t(s.states.size()));
  for (const std::string& state : s.states) b.name(state, 30);
  b.i32(int32_t(s.motions.size()));
  for (const SSkbMotion& m : s.motions) appendSkbMotion(m, out);
  return true;
}

bool writeSkb(const std::string& path, const SSkbSkeleton& skeleton, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!buildSkb(skeleton, &bytes, error)) return false;
  return writeBuiltFile(path, bytes, error);
}

std::string motionText(const SSkbMotion& m) {
  CCNumbers cNumbers;
  char line[160];
  std::string t = "name, rate, state, frames\n";
  // The name has to stay short, as the format's 29 characters are: a line cut at 159 characters
  // would lose its newline.
  snprintf(line, sizeof line, "\"%s\",%g,%d,%d\n", m.name.c_str(), double(m.rate), m.state, m.frameCount);
  t += line;
  snprintf(line, sizeof line, "end frame, end motion, end target frame\n%d,%d,%g\n", m.endFrame,
           m.endTransition.targetMotion, double(m.endTransition.targetFrame));
  t += line;
  snprintf(line, sizeof line, "end kind, end duration, end flag\n%d,%g,%d\n", m.endTransition.kind,
           double(m.endTransition.duration), int(m.endTransition.flag));
  t += line;
  t += "transitions\n" + std::to_string(m.transitions.size()) + "\n";
  for (const SSkbTransition& x : m.transitions) {
    snprintf(line, sizeof line, "%d,%d,%d,%g,%g,%d\n", x.stateKey, x.kind, x.targetMotion, double(x.targetFrame),
             double(x.duration), int(x.flag));
    t += line;
  }
  t += "events\n" + std::to_string(m.events.size()) + "\n";
  for (auto [frame, event] : m.events) t += std::to_string(frame) + "," + std::to_string(event) + "\n";
  t += "keys\n" + std::to_string(m.keys.size()) + "\n";
  for (int32_t k : m.keys) t += std::to_string(k) + "\n";
  return t;
}

}  // namespace tools
