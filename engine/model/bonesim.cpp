/*
 * Simulates bone tips as damped springs and turns each bone toward its simulated tip. A definition
 * text is read once into a process-wide cache, then parsed into springs and elliptic cylinders.
 * CBoneSim::setup must follow loading, because it derives lengths, starting tips and cylinder
 * transforms from the model instance. On each step the cylinders are placed from the current bone
 * matrices first, then the springs move against them and write their result back as bone
 * rotations. gJugFileVersion carries the format version from the file parser to the spring parser.
 */
#include "engine/model/bonesim.h"

#include <cmath>
#include <cstring>
#include <new>
#include <strings.h>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/math/quaternion.h"
#include "engine/model/deformable.h"
#include "engine/model/dfminstance.h"
#include "engine/model/skeleton.h"
#include "engine/model/smbread.h"

int32_t gJugFileVersion = 0;

namespace {

struct SJugFile {
  char name[64];
  int32_t size;
  uint8_t* bytes;
};
SJugFile gJugFiles[kMaxJugFiles];
int gJugCount = 0;

CVector minus(const CVector& a, const CVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
CVector plus(const CVector& a, const CVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
// A zero vector stays zero instead of being divided by its length.
CVector unit(const CVector& v) {
  float l = v.length();
  return l > 0 ? v.scaled(1.0f / l) : CVector(0, 0, 0);
}
bool invertible(const CXform& x) { return fabsf(CXform::determinant(x)) > 1e-12f; }

void skipCaption(CInStream* stream) { skipLines(stream, 1); }

// readFormatted's result is compared with the number of fields the line must hold, so a short line
// is fatal.
void expectFields(int got, int wanted, const char* source, const char* what) {
  if (got != wanted) FATAL("CBoneSim::loadText - %s: bad %s line", source, what);
}

}  // namespace

// Looks the name up without regard to case and reads the file only on a miss. Entries are not
// evicted: with kMaxJugFiles at 5, a sixth distinct name is fatal until resetJugFileCache empties
// the table.
void cacheJugFile(const char* name, CInStreamMemory* stream) {
  int slot = -1;
  for (int i = 0; i < gJugCount; i++)
    if (!strcasecmp(gJugFiles[i].name, name)) slot = i;
  if (slot < 0) {
    if (gJugCount > kMaxJugFiles - 1) FATAL("cacheJugFile - Too many of them");
    int32_t size = getFileSize("models", name);
    CInStreamFile file;
    if (size < 0 || !file.open("models", name, 1)) FATAL("cacheJugFile - Can't load %s", name);
    SJugFile& f = gJugFiles[gJugCount];
    // An empty file still gets one byte, so a null pointer here means only that memory ran out.
    f.bytes = new (std::nothrow) uint8_t[size_t(size > 0 ? size : 1)];
    if (!f.bytes) FATAL("cacheJugFile - Out of memory");
    if (size && file.read(f.bytes, size) != size) FATAL("cacheJugFile - Can't load %s", name);
    f.size = size;
    snprintf(f.name, sizeof f.name, "%s", name);
    // The entry is counted last, once its bytes, size and name are filled in.
    slot = gJugCount++;
  }
  stream->open(gJugFiles[slot].bytes, gJugFiles[slot].size);
}

// Walks the whole table, not just the used part; unused slots hold null, which delete[] accepts.
void resetJugFileCache() {
  for (SJugFile& f : gJugFiles) {
    delete[] f.bytes;
    f = {};
  }
  gJugCount = 0;
}

// Resets to the defaults first, so fields an older version lacks keep them: a version 1 line
// leaves gravity at 32, inertia at 0 and collide off. gJugFileVersion must already be set.
void SBoneSpring::loadText(CInStream* stream) {
  *this = SBoneSpring();
  const char* what = "spring";
  switch (gJugFileVersion) {
    case 1:
    case 2:
      expectFields(readFormatted(stream, "%d,%f,%f\n", &bone, &stiffness, &damping), 3, "definition", what);
      break;
    case 3:
      expectFields(readFormatted(stream, "%d,%f,%f,%f\n", &bone, &stiffness, &damping, &gravity), 4, "definition", what);
      break;
    case 4:
      expectFields(readFormatted(stream, "%d,%f,%f,%f,%f,%f,%f\n", &bone, &stiffness, &damping, &gravity, &restOffset.x,
                                 &restOffset.y, &restOffset.z), 7, "definition", what);
      break;
    case 5:
      expectFields(readFormatted(stream, "%d,%f,%f,%f,%f,%f,%f,%f\n", &bone, &stiffness, &damping, &gravity, &inertia,
                                 &restOffset.x, &restOffset.y, &restOffset.z), 8, "definition", what);
      break;
    case 6:
      expectFields(readFormatted(stream, "%d,%f,%f,%f,%f,%d,%f,%f,%f\n", &bone, &stiffness, &damping, &gravity,
                                 &inertia, &collide, &restOffset.x, &restOffset.y, &restOffset.z), 9, "definition", what);
      break;
    // Reached with version 7 when CBoneSim::loadText is the caller, since it refuses anything
    // above that.
    default:
      expectFields(readFormatted(stream, "%d,%f,%f,%f,%f,%d,%f,%f,%f,%d\n", &bone, &stiffness, &damping, &gravity,
                                 &inertia, &collide, &restOffset.x, &restOffset.y, &restOffset.z, &unused),
                   10, "definition", what);
  }
}

void CBoneSim::clear() {
  delete[] springs;
  springs = nullptr;
  springCount = collideBoneCount = 0;
}

void CBoneSim::load(const char* name) {
  CInStreamMemory stream;
  cacheJugFile(name, &stream);
  loadText(&stream, name);
}

void CBoneSim::loadText(CInStream* stream, const char* source) {
  clear();
  skipCaption(stream);
  int version = 0;
  expectFields(readFormatted(stream, "%d", &version), 1, source, "version");
  skipLines(stream, 1);
  if (version < 1 || version > 7) FATAL("CBoneSim::loadText - %s: version %d (1 to 7)", source, version);
  gJugFileVersion = version;
  skipCaption(stream);
  int count = 0;
  expectFields(readFormatted(stream, "%d", &count), 1, source, "spring count");
  skipLines(stream, 1);
  // Every spring line holds at least six characters: a count past the data is refused before the
  // springs are allocated.
  int64_t left = streamBytesLeft(stream);
  // The 64-bit product cannot overflow. A negative byte count skips the size test, which leaves
  // the fixed cap as the only upper limit.
  if (count < 0 || (left >= 0 && int64_t(count) * 6 > left) || count > 0x100000)
    FATAL("CBoneSim::loadText - %s: spring count %d past its data", source, count);
  skipCaption(stream);
  springs = new (std::nothrow) SBoneSpring[size_t(count > 0 ? count : 1)];
  if (!springs) FATAL("Out of memory");
  for (int i = 0; i < count; i++) {
    // From version 2 on, each spring line has its own caption line; version 1 has one caption for
    // the whole list.
    if (version >= 2) skipCaption(stream);
    springs[i].loadText(stream);
    springCount = i + 1;
  }
  // Older versions end here, and collideBoneCount keeps the 0 that clear() gave it.
  if (version < 6) return;
  skipCaption(stream);
  int collide = 0;
  expectFields(readFormatted(stream, "%d", &collide), 1, source, "collide-bone count");
  skipLines(stream, 1);
  if (collide < 0 || collide > kMaxCollideBones)
    FATAL("CBoneSim::loadText - %s: collide-bone count %d (at most %d)", source, collide, kMaxCollideBones);
  for (int i = 0; i < collide; i++) {
    SCollideBone& c = collideBones[i];
    c = SCollideBone();
    expectFields(readFormatted(stream, "\"%[^\"]\",%f,%f, %f,%f,%f, %f,%f,%f, %f\n", c.name, &c.radiusX, &c.radiusY,
                               &c.offset.x, &c.offset.y, &c.offset.z, &c.orientation.pitch, &c.orientation.bank,
                               &c.orientation.heading, &c.lengthOverride),
                 10, source, "collide-bone");
    collideBoneCount = i + 1;
  }
}

// Resets the pose before reading the bone matrix, so the tip starts at its rest place with no
// velocity. The offset is in bone space, the tip in the space the bone matrix leads to.
void SBoneSpring::setup(CDeformableModelInstance* instance, int boneIndex) {
  bone = boneIndex;
  instance->resetPose(-1);
  CDeformableModel* model = instance->getModelPtr();
  // Definitions without a rest offset hang the tip where the bone's first child rests.
  if (restOffset.x == 0 && restOffset.y == 0 && restOffset.z == 0 && bone >= 0 && bone < instance->boneCount &&
      model->childBones[bone] >= 0)
    restOffset = *model->getBoneRestPosition(model->childBones[bone]);
  length = restOffset.length();
  if (bone < 0 || bone >= instance->boneCount) {
    length = 0;  // never stepped
    return;
  }
  const CXform& b = *instance->getBoneMatrix(bone);
  CXform::transformPoint(tip, restOffset, b);
  velocity = {0, 0, 0};
  CXform::getTranslation(b, previousBonePosition);
}

// Builds the cylinder along the line from the bone to its first child. The child's direction is
// applied first and the file's offset and orientation second, so those two are measured in axes
// already turned toward the child.
void CBoneSim::setupCollideBone(int index, CDeformableModelInstance* instance) {
  SCollideBone& c = collideBones[index];
  c.bone = instance->getSkeleton()->findBone(c.name, true);
  int child = instance->getModelPtr()->childBones[c.bone];
  if (child < 0) FATAL("Can't orient bone with no children!");
  CVector v;
  instance->getBoneTranslation(&v, child);
  c.length = v.length();
  CEulerAngles along;
  vectorToEuler(along, v);
  CXform direction, cylinder;
  CXform::viewFromEuler(direction, gZeroVector, along);
  CXform::viewFromEuler(cylinder, c.offset, c.orientation);
  c.local = CXform::multiply(direction, cylinder);
  // A zero radius gets a zero inverse to avoid the division; step() skips such cylinders.
  c.inverseRadiusX = c.radiusX != 0 ? 1.0f / c.radiusX : 0;
  c.inverseRadiusY = c.radiusY != 0 ? 1.0f / c.radiusY : 0;
  if (c.lengthOverride > 0) c.length = c.lengthOverride;
}

void CBoneSim::setup(CDeformableModelInstance* instance) {
  for (int i = 0; i < springCount; i++) springs[i].setup(instance, springs[i].bone);
  for (int i = 0; i < collideBoneCount; i++) setupCollideBone(i, instance);
}

// Must run before the springs step, since they read the placement stored here. A bone matrix that
// cannot be inverted leaves the previous placement in force.
void CBoneSim::updateCollideBone(int index, CDeformableModelInstance* instance) {
  SCollideBone& c = collideBones[index];
  const CXform& b = *instance->getBoneMatrix(c.bone);
  if (!invertible(b)) return;
  CXform x = CXform::multiply(CXform::inverse(b), c.local);  // model space to cylinder space
  // Copies the rotation part transposed, which for a pure rotation is its inverse and so leads
  // from cylinder to model space.
  for (int r = 0; r < 3; r++)
    for (int k = 0; k < 3; k++) c.placedRotation[r][k] = x.m[k][r];
  if (invertible(x)) CXform::getInverseTranslation(x, c.placedOrigin);
}

// One integration step: damp, add forces, move, restore the length, push out of cylinders, then
// rotate the bone. The bone's matrix must already hold the current pose, because both the anchor
// and the target tip come from it.
void SBoneSpring::step(float dt, CDeformableModelInstance* instance, const CVector* ownerDisplacement,
                       const SCollideBone* collideBones, int count) {
  const float mass = 1.0f;
  if (length <= 0) return;
  CVector oldTip = tip;
  const CXform& b = *instance->getBoneMatrix(bone);
  if (!invertible(b)) return;
  CXform inverse = CXform::inverse(b);
  float invDt = dt > 0 ? 1.0f / dt : 0;
  // Damping is applied per step, not per second: 0.99 alone leaves about 0.55 of the speed after
  // 60 steps.
  velocity.scaleInPlace(damping);
  CVector p;
  CXform::getTranslation(b, p);
  previousBonePosition = p;
  CVector force(0, -gravity * mass, 0);
  // Displacement over dt squared acts as an acceleration, and the tip is pushed the opposite way.
  // A move of 0.01 at dt 1/60 gives 0.01 * 3600 = 36, times inertia.
  if (ownerDisplacement) force = minus(force, ownerDisplacement->scaled(invDt * invDt * mass * inertia));
  CVector restTip;
  CXform::transformPoint(restTip, restOffset, b);
  force = plus(force, minus(restTip, tip).scaled(stiffness));
  // Velocity is updated before position, so the tip moves with the new velocity.
  velocity = plus(velocity, force.scaled(dt / mass));
  tip = plus(tip, velocity.scaled(dt));
  // Puts the tip back at its fixed distance from the bone's origin, as the free move may have
  // stretched or shortened it.
  tip = plus(p, unit(minus(tip, p)).scaled(length));
  // Velocity is taken again from the distance really covered; otherwise the motion removed by the
  // length constraint would build up.
  velocity = minus(tip, oldTip).scaled(invDt);
  if (collide) {
    for (int i = 0; i < count; i++) {
      const SCollideBone& c = collideBones[i];
      CVector d = minus(tip, c.placedOrigin);
      const float (*r)[3] = c.placedRotation;
      // Multiplying by the columns of the cylinder-to-model rotation applies its transpose, which
      // brings the offset into cylinder axes with z along the cylinder.
      float x = d.x * r[0][0] + d.y * r[1][0] + d.z * r[2][0];
      float y = d.x * r[0][1] + d.y * r[1][1] + d.z * r[2][1];
      float z = d.x * r[0][2] + d.y * r[1][2] + d.z * r[2][2];
      if (z < 0 || z > c.length) continue;
      // A cross-section of radius 0 has no inside: the cylinder holds no point.
      if (c.radiusX == 0 || c.radiusY == 0) continue;
      // Scaling by the inverse radii turns the ellipse into a unit circle. With radii 2 and 1, the
      // point (1, 0.5) becomes (0.5, 0.5), at distance 0.71, and is inside.
      float ex = x * c.inverseRadiusX, ey = y * c.inverseRadiusY;
      if (sqrtf(ex * ex + ey * ey) >= 1) continue;
      float l = sqrtf(x * x + y * y);
      float ux = l > 0 ? x / l : 0, uy = l > 0 ? y / l : 0;
      // Scales the unit direction by the radii, which always lands on the ellipse, and keeps z.
      // The point (1, 0.5) above moves to about (1.79, 0.45).
      CVector local(ux * c.radiusX, uy * c.radiusY, z);
      CVector moved(r[0][0] * local.x + r[0][1] * local.y + r[0][2] * local.z,
                    r[1][0] * local.x + r[1][1] * local.y + r[1][2] * local.z,
                    r[2][0] * local.x + r[2][1] * local.y + r[2][2] * local.z);
      CVector pushed = plus(c.placedOrigin, moved);
      // A tip exactly on the axis has no direction to be pushed in and stays where it is.
      if (l > 0) {
        velocity = plus(velocity, minus(pushed, tip).scaled(invDt));
        tip = pushed;
      }
    }
  }
  CVector localTip;
  CXform::transformPoint(localTip, tip, inverse);
  // Only directions matter here, so a tip that a cylinder pushed off its length still gives a
  // valid rotation; the next step restores the length.
  instance->setBoneRotation(bone, CQuaternion::fromArc(unit(restOffset), unit(localTip)));
}

void CBoneSim::step(float dt, CDeformableModelInstance* instance, const CVector* ownerDisplacement) {
  // The clamp also keeps 1/dt finite in the springs. A dt of 0 still advances 1/60 s, and one of
  // 0.1 advances only 1/30 s.
  if (dt > 1.0f / 30) dt = 1.0f / 30;
  if (dt < 1.0f / 60) dt = 1.0f / 60;
  for (int i = 0; i < collideBoneCount; i++) updateCollideBone(i, instance);
  for (int i = 0; i < springCount; i++) springs[i].step(dt, instance, ownerDisplacement, collideBones, collideBoneCount);
}
