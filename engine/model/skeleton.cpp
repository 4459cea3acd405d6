/*
 * Loads a skeleton from a binary stream and turns a motion and frame number into bone transforms.
 * Loading fills the fixed bone and state tables, then allocates one animation per motion and hands
 * each the same stream, so the read order is the file layout. A pose request first resolves the
 * motion into one or two concrete animations, samples each bone from them, blends when there are
 * two, and finally adds the model's rest positions. The samplers take the skeleton from the model
 * they are given, not from the object they are called on.
 */
#include "engine/model/skeleton.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/model/deformable.h"

namespace {

constexpr const char* kWho = "CSkeleton::loadStreamBinary";

void clampFrame(float* frame, const SMotion* m) {
  if (*frame < 0) *frame = 0;
  // The upper limit is frameCount itself, not the last index, so frame 12.5 of a 12-frame motion
  // becomes 12.
  if (*frame > float(m->frameCount)) *frame = float(m->frameCount);
}

// One bone of an animation, or the rest of a bone the animation carries no track for.
void sampleBone(const CSkeletalAnimation* a, int bone, float frame, SPoseBone* out) {
  // Tracks are matched to bones by index. With 20 tracks and 25 bones, bones 20 to 24 get no
  // rotation, unit scale and no offset, so they stay at rest relative to their parents.
  if (bone >= a->trackCount) {
    out->rotation = {1, 0, 0, 0};
    out->scale = gUnitScale;
    out->translation = gZeroVector;
    return;
  }
  const SBoneTrack& t = a->tracks[bone];
  out->rotation = sampleRotationTrack(t.rotation, frame);
  sampleVectorTrack(t.scale, &out->scale, frame, gUnitScale);
  sampleVectorTrack(t.translation, &out->translation, frame, gZeroVector);
}

}  // namespace

void replaceExtension(const char* name, const char* extension, char* out, int size) {
  const char* slash = strrchr(name, '\\');
  const char* slash2 = strrchr(name, '/');
  if (slash2 > slash) slash = slash2;
  // A dot counts only behind the last slash of either kind: "a.b/c" has no extension and becomes
  // "a.b/c.skl".
  const char* dot = strrchr(name, '.');
  int stem = int(dot && (!slash || dot > slash) ? dot - name : int(strlen(name)));
  // The extension and the terminator are reserved first, so a long name loses the end of its stem
  // and never its extension. With 80 bytes and ".skl" the stem keeps at most 75 characters.
  int room = size - 1 - int(strlen(extension));
  if (stem > room) stem = room > 0 ? room : 0;
  snprintf(out, size_t(size), "%.*s%s", stem, name, extension);
}

CSkeleton::CSkeleton() {
  memset(name, 0, sizeof name);
  memset(bones, 0, sizeof bones);
}

CSkeleton::~CSkeleton() { CSkeleton::clear(); }

// Leaves old bone entries in place; a boneCount of 0 puts them out of reach. Nulling motions lets
// this run again, as it does when a loaded skeleton is destroyed after a reload.
void CSkeleton::clear() {
  CMotionList::clear();
  boneCount = 0;
  name[0] = 0;
  motionCount = 0;
  delete[] motions;
  motions = nullptr;
}

CSkeletalAnimation* CSkeleton::animation(int index) {
  if (index < 0 || index >= motionCount)
    FATAL("CSkeleton::motion - invalid index %d, count=%d skeleton=%s", index, motionCount, name);
  return &motions[index];
}

void CSkeleton::load(const char* requested) {
  char fileName[kSkeletonNameSize];
  replaceExtension(requested, ".skb", fileName, sizeof fileName);
  debugPrintf("SKELETON: loading %s\n", fileName);
  CInStreamFile stream;
  if (!stream.open("data", fileName, 1)) FATAL("CSkeleton::load - Can't open %s", fileName);
  loadStreamBinary(&stream, requested);
}

void CSkeleton::loadStreamBinary(CInStream* stream, const char* loadName) {
  // This empties name, so loadName must not point into this skeleton's own name.
  clear();
  const char* source = loadName;
  if (readMotionInt(stream, source, "version") != kSkeletonVersion) FATAL("CSkeleton::loadStreamBinary - bad version");
  boneCount = readMotionInt(stream, source, "bone count");
  if (boneCount < 0 || boneCount > kMaxBones) {
    // The bad count is kept for the message while the member goes back to 0, so boneCount does not
    // stay larger than the bones array.
    int count = boneCount;
    boneCount = 0;
    FATAL("%s - %s: bone count %d (at most %d)", kWho, source, count, kMaxBones);
  }
  for (int i = 0; i < boneCount; i++) {
    readMotionBytes(stream, bones[i].name, kBoneNameSize, source, "bone name");
    // Names fill a fixed slot and need not end in a zero; a name using all 32 bytes loses its last
    // one.
    bones[i].name[kBoneNameSize - 1] = 0;
    bones[i].parent = readMotionInt(stream, source, "bone parent");
    // Parents come before their children. This rules out cycles, which is what lets
    // getBoneDistance walk upwards without a step limit.
    if (bones[i].parent < -1 || bones[i].parent >= i)
      FATAL("%s - %s: bone %d has parent %d (must be -1 or below its own index)", kWho, source, i, bones[i].parent);
  }
  int states = readMotionInt(stream, source, "state count");
  // stateNames is a fixed array, so the count has to pass before the loop writes into it.
  checkMotionCount(stream, states, kMaxMotionStates, kStateNameSize, source, "state count");
  for (int i = 0; i < states; i++) {
    readMotionBytes(stream, stateNames[i], kStateNameSize, source, "state name");
    stateNames[i][kStateNameSize - 1] = 0;
  }
  stateCount = states;
  int count = readMotionInt(stream, source, "animation count");
  // Every animation record is at least this long, so the count can be checked before allocating.
  checkMotionCount(stream, count, -1, 98, source, "animation count");
  // A count of 0 still allocates one element, but motionCount stays 0, so the index checks keep it
  // unreachable.
  motions = new (std::nothrow) CSkeletalAnimation[size_t(count > 0 ? count : 1)];
  if (!motions) FATAL("Out of memory");
  motionCount = count;
  for (int i = 0; i < count; i++) motions[i].loadBinary(stream, source);
  // Set last: lookups in the skeleton table compare this name, so a skeleton can be found only
  // once it has loaded completely.
  replaceExtension(loadName, ".skl", name, sizeof name);
}

// Takes the first bone whose name matches, ignoring case. Callers that pass fatal as false must be
// ready for -1.
int CSkeleton::findBone(const char* boneName, bool fatal) const {
  for (int i = 0; i < boneCount; i++)
    if (!strcasecmp(bones[i].name, boneName)) return i;
  if (fatal) FATAL("Can't find bone %s in skeleton %s!", boneName, name);
  return -1;
}

namespace {

// The animations and frames a pose at (motion, frame) samples, both checked; b only when blended.
struct SResolvedFrame {
  CSkeletalAnimation* a;
  float frameA;
  CSkeletalAnimation* b;
  float frameB;
  float blend;
};

CSkeletalAnimation* checkedAnimation(CSkeleton* skeleton, int index, const char* who) {
  if (index < 0 || index >= skeleton->motionCount)
    FATAL("CSkeleton::%s - bogus animation %d requested from skeelton '%s'", who, index, skeleton->name);
  return &skeleton->motions[index];
}

// Checks the requested motion before resolveFrame sees it, then checks the indices resolveFrame
// returns, since those are the ones used to reach the animations.
SResolvedFrame resolveChecked(CSkeleton* skeleton, int motion, float frame, const char* who) {
  SResolvedFrame r{};
  int a = motion, b = motion;
  r.frameA = r.frameB = frame;
  checkedAnimation(skeleton, motion, who);
  skeleton->resolveFrame(motion, frame, &a, &r.frameA, &b, &r.frameB, &r.blend);
  r.a = checkedAnimation(skeleton, a, who);
  // At a weight of 0.001 or less the second animation is dropped and b stays null from the
  // initialiser, which is how the samplers know to skip the blend.
  if (r.blend > 0.001f) r.b = checkedAnimation(skeleton, b, who);
  return r;
}

}  // namespace

void CSkeleton::getPoseFrame(CDeformableModel* model, SPoseBone* pose, int motion, float frame) {
  CSkeleton* skeleton = model->getSkeleton();
  SResolvedFrame r = resolveChecked(skeleton, motion, frame, "getPoseFrame");
  clampFrame(&r.frameA, r.a);
  int bones = skeleton->boneCount;
  for (int i = 0; i < bones; i++) sampleBone(r.a, i, r.frameA, &pose[i]);
  if (r.b) {
    clampFrame(&r.frameB, r.b);
    SPoseBone scratch;
    for (int i = 0; i < bones; i++) {
      sampleBone(r.b, i, r.frameB, &scratch);
      // pose[i] is both the first input and the result, so only one scratch bone is needed instead
      // of a second pose.
      lerpBoneTransform(pose[i], scratch, pose[i], r.blend);
    }
  }
  // Sampled translations are offsets from the rest position, so it is added once, after blending.
  // Offsets 2 and 4 at weight 0.5 give 3, and a rest position of 10 makes that 13.
  for (int i = 0; i < bones; i++) pose[i].translation.addInPlace(*model->getBoneRestPosition(i));
}

void CSkeleton::getOneBonePoseFrame(CDeformableModel* model, SPoseBone* out, int motion, float frame, int bone) {
  CSkeleton* skeleton = model->getSkeleton();
  SResolvedFrame r = resolveChecked(skeleton, motion, frame, "getOneBonePoseFrame");
  if (bone < 0 || bone >= skeleton->boneCount)
    FATAL("CSkeleton::getOneBonePoseFrame - bogus bone %d requested from skeelton '%s'", bone, skeleton->name);
  sampleBone(r.a, bone, r.frameA, out);
  if (r.b) {
    SPoseBone scratch;
    sampleBone(r.b, bone, r.frameB, &scratch);
    lerpBoneTransform(*out, scratch, *out, r.blend);
  }
  out->translation.addInPlace(*model->getBoneRestPosition(bone));
}

// Climbs parent links and counts. In a chain 5, 3, 0 with 0 as root, bone 5 is 2 steps from 0 and
// gives 3 for ancestor -1; asking for bone 4 runs off the root and gives -1.
int CSkeleton::getBoneDistance(int bone, int ancestor) const {
  int steps = 0;
  while (bone >= 0 && bone < boneCount) {
    if (bone == ancestor) return steps;
    bone = bones[bone].parent;
    steps++;
  }
  return ancestor == -1 ? steps : -1;
}

int CSkeleton::getMemorySize() const {
  int size = 4;
  for (int i = 0; i < motionCount; i++) size += motions[i].getMemorySize();
  return size;
}
