/*
 * Loads skeletal animation keys and samples them at fractional frames. loadBinary reads one block
 * of packed keys and points each track into it. Sampling then finds the two keys around a frame
 * and blends them, linearly for vectors and by slerp for rotations. Rotation keys are decoded
 * through shared sine and cosine tables, so initSkeletonTrigTables has to run before any rotation
 * is sampled.
 */
#include "engine/model/bonekeys.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

float gKeySinTable[129];
float gKeyCosTable[129];
const CVector gUnitScale(1, 1, 1);

void initSkeletonTrigTables() {
  // The tables cover 0 to pi in 128 steps. The extra last entry lets halfAngle read i + 1 even
  // when i is 127.
  for (int i = 0; i <= 128; i++) {
    double a = i * M_PI / 128.0;
    gKeySinTable[i] = float(sin(a));
    gKeyCosTable[i] = float(cos(a));
  }
}

namespace {

// The sine and cosine of half a key angle, interpolated in the tables.
inline void halfAngle(uint16_t u, float& s, float& c) {
  // 65536 key units make a full turn, so the half angle spans 0 to pi and one table step is 512
  // units. The top seven bits choose the step and the next eight the fraction: 16640 gives i = 32
  // and f = 0.5.
  int i = u >> 9;
  float f = float((u >> 1) & 255) * 0.00390625f;
  s = gKeySinTable[i] + f * (gKeySinTable[i + 1] - gKeySinTable[i]);
  c = gKeyCosTable[i] + f * (gKeyCosTable[i + 1] - gKeyCosTable[i]);
}

// The pair of keys around frame; a == b when one key answers alone.
template <class Key>
float findKeys(const Key* k, int count, float frame, int* a, int* b) {
  int c = int(floorf(frame));
  // hi is the earlier key and lo the later one, despite their names. Keys must be in ascending
  // frame order. With keys at 0, 10 and 20, frame 12.5 narrows to the keys at 10 and 20 and
  // returns 0.25.
  int hi = 0, lo = count - 1;
  while (hi < lo - 1) {
    int mid = (hi + lo) >> 1;
    if (c > k[mid].frame) {
      hi = mid;
    } else if (c < k[mid].frame) {
      lo = mid;
    } else {
      hi = mid;
      lo = mid + 1;
      break;
    }
  }
  // Frames at or before the earlier key, or at or after the later one, use that key alone. This
  // clamps to the ends of the track and also leaves a positive divisor below.
  if (frame <= float(k[hi].frame)) {
    *a = *b = hi;
    return 0;
  }
  if (frame >= float(k[lo].frame)) {
    *a = *b = lo;
    return 0;
  }
  *a = hi;
  *b = lo;
  return (frame - float(k[hi].frame)) / float(k[lo].frame - k[hi].frame);
}

}  // namespace

CQuaternion rotationKeyToQuaternion(const SBoneRotationKey& key) {
  float sp, cp, sb, cb, sh, ch;
  halfAngle(key.pitch, sp, cp);
  halfAngle(key.bank, sb, cb);
  halfAngle(key.heading, sh, ch);
  CQuaternion q;
  // The product of the heading, pitch and bank quaternions in that order, matching Ry * Rx * Rz,
  // so bank acts first.
  q.w = cp * cb * ch + sp * sb * sh;
  q.x = sp * cb * ch + cp * sb * sh;
  q.y = cp * cb * sh - sp * sb * ch;
  q.z = cp * sb * ch - sp * cb * sh;
  return q;
}

uint16_t angleToKeyAngle(float radians) {
  // Rounds to the nearest unit and wraps to one turn. -pi/2 becomes -16384, which the mask turns
  // into 49152.
  return uint16_t(int64_t(floor(double(radians) * 32768.0 / M_PI + 0.5)) & 0xFFFF);
}

CQuaternion sampleRotationTrack(const SRotationTrack& track, float frame) {
  if (track.count <= 0) return CQuaternion{1, 0, 0, 0};
  if (track.count == 1) return rotationKeyToQuaternion(track.keys[0]);
  int a, b;
  float t = findKeys(track.keys, track.count, frame, &a, &b);
  if (a == b) return rotationKeyToQuaternion(track.keys[a]);
  return CQuaternion::slerp(rotationKeyToQuaternion(track.keys[a]), rotationKeyToQuaternion(track.keys[b]), t);
}

CVector* sampleVectorTrack(const SVectorTrack& track, CVector* out, float frame, const CVector& defaultValue) {
  if (track.count <= 0) {
    *out = defaultValue;
    return out;
  }
  // A single key skips the search: a and b stay 0 and t is 0, so the blend below returns that key.
  int a = 0, b = 0;
  float t = track.count == 1 ? 0 : findKeys(track.keys, track.count, frame, &a, &b);
  const SBoneVectorKey& ka = track.keys[a];
  const SBoneVectorKey& kb = track.keys[b];
  out->x = kb.x * t + ka.x * (1 - t);
  out->y = kb.y * t + ka.y * (1 - t);
  out->z = kb.z * t + ka.z * (1 - t);
  return out;
}

void lerpBoneTransform(const SPoseBone& a, const SPoseBone& b, SPoseBone& out, float t) {
  // All three parts are computed before out is written, so out may be the same object as a or b.
  CVector translation(b.translation.x * t + a.translation.x * (1 - t), b.translation.y * t + a.translation.y * (1 - t),
                      b.translation.z * t + a.translation.z * (1 - t));
  CQuaternion rotation = CQuaternion::slerp(a.rotation, b.rotation, t);
  CVector scale(b.scale.x * t + a.scale.x * (1 - t), b.scale.y * t + a.scale.y * (1 - t),
                b.scale.z * t + a.scale.z * (1 - t));
  out.translation = translation;
  out.rotation = rotation;
  out.scale = scale;
}

CSkeletalAnimation::~CSkeletalAnimation() { delete[] keyData; }

void CSkeletalAnimation::clear() {
  SMotion::clear();
  delete[] keyData;
  keyData = nullptr;
  trackCount = 0;
  // The tracks point into keyData, so they have to be emptied along with it.
  memset(tracks, 0, sizeof tracks);
  motionTrack = {};
}

void CSkeletalAnimation::loadBinary(CInStream* stream, const char* source) {
  clear();
  SMotion::loadBinary(stream, source);
  int32_t rotationTotal = readMotionInt(stream, source, "rotation key total");
  int32_t vectorTotal = readMotionInt(stream, source, "vector key total");
  trackCount = readMotionInt(stream, source, "track count");
  if (trackCount < 0 || trackCount > kMaxBones) FATAL("CSkeletalAnimation::loadBinary - %s: track count %d (at most %d)",
                                                      source, trackCount, kMaxBones);
  checkMotionCount(stream, rotationTotal, -1, 8, source, "rotation key total");
  checkMotionCount(stream, vectorTotal, -1, 16, source, "vector key total");
  // Rotation keys take 8 bytes and vector keys 16. The sum is 64-bit because two 32-bit totals
  // could overflow an int once multiplied.
  int64_t bytes = int64_t(rotationTotal) * 8 + int64_t(vectorTotal) * 16;
  checkMotionCount(stream, bytes, -1, 1, source, "key block");
  if (bytes > 0) {
    keyData = new (std::nothrow) uint8_t[size_t(bytes)];
    if (!keyData) FATAL("Out of memory");
    readMotionBytes(stream, keyData, int(bytes), source, "key block");
  }
  // The key block comes before the per-track counts in the stream, so the counts are gathered here
  // and checked against the totals before any pointer is made from them.
  int32_t counts[kMaxBones][3];
  int64_t rotations = 0, vectors = 0;
  for (int i = 0; i < trackCount; i++) {
    for (int j = 0; j < 3; j++) {
      counts[i][j] = readMotionInt(stream, source, "track key count");
      if (counts[i][j] < 0) FATAL("CSkeletalAnimation::loadBinary - %s: negative track key count", source);
    }
    rotations += counts[i][0];
    vectors += int64_t(counts[i][1]) + counts[i][2];
  }
  int32_t rootCount = readMotionInt(stream, source, "root-motion key count");
  if (rootCount < 0) FATAL("CSkeletalAnimation::loadBinary - %s: negative root-motion key count", source);
  // The pointers below are laid out purely from the counts, so a mismatch would send them past the
  // end of the block. Root-motion keys count as vector keys.
  if (rotations != rotationTotal || vectors + rootCount != vectorTotal)
    FATAL("CSkeletalAnimation::loadBinary - %s: key counts do not add up to the totals (%lld of %d rotation, %lld of %d "
          "vector keys)", source, (long long)rotations, rotationTotal, (long long)(vectors + rootCount), vectorTotal);
  // Each track's rotation, scale and translation keys lie back to back, with the root-motion keys
  // last. A track with 2, 1 and 1 keys takes 16 + 16 + 16 bytes, so the next starts 48 bytes on.
  uint8_t* p = keyData;
  for (int i = 0; i < trackCount; i++) {
    tracks[i].rotation = {counts[i][0], reinterpret_cast<const SBoneRotationKey*>(p)};
    p += size_t(counts[i][0]) * 8;
    tracks[i].scale = {counts[i][1], reinterpret_cast<const SBoneVectorKey*>(p)};
    p += size_t(counts[i][1]) * 16;
    tracks[i].translation = {counts[i][2], reinterpret_cast<const SBoneVectorKey*>(p)};
    p += size_t(counts[i][2]) * 16;
  }
  motionTrack = {rootCount, reinterpret_cast<const SBoneVectorKey*>(p)};
}

int CSkeletalAnimation::getMemorySize() const {
  // The key block's size is rebuilt from the counts, which loadBinary has matched to the totals it
  // allocated for.
  int size = int(sizeof(CSkeletalAnimation));
  for (int i = 0; i < trackCount; i++)
    size += tracks[i].rotation.count * 8 + (tracks[i].scale.count + tracks[i].translation.count) * 16;
  return size + motionTrack.count * 16;
}
