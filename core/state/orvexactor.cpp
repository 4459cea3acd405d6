/*
 * Gives an actor its place in the world, its links to other actors and the default answers for
 * slots that derived classes override. A move goes through setLocation, which rebuilds the matrix
 * when angles are given, then the bounds centre, then the link in the set, and last the attached
 * actors. A bspNode of -1 means the actor is not linked, and moving it then does not link it.
 * Set-up links it on success, and destruction undoes its ties to the set, its owner, its
 * attachments and the mission list. Sound, visibility and set work goes out through gCoreServices.
 */
#include "core/state/orvexactor.h"

#include <cstdio>
#include <cstring>

#include "core/state/actorref.h"
#include "core/state/actortype.h"
#include "core/state/eventlist.h"
#include "core/state/mission.h"
#include "core/state/services.h"
#include "core/state/worldquery.h"
#include "engine/base/fatal.h"
#include "engine/base/stub.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"
#include "shape/edtools.h"
#include "shape/strlist.h"

SActorType gOrvexActorType;
COrvexActor* gCurrentActor = nullptr;

void registerOrvexActorType() {
  registerActorType(&gOrvexActorType, "COrvexActor", nullptr, kOrvexActorLatestVersion, nullptr, 0);
}

namespace {

// The base registers itself unless a class's registration has already done it first.
struct SBaseRegistration {
  SBaseRegistration() {
    if (getActorTypeCount() == 0) registerOrvexActorType();
  }
} gBaseRegistration;

// Accepts the current frame or the one before, so an actor not yet stamped this frame still
// counts: at frame 7 the stamps 7 and 6 pass and 5 does not.
bool isRecent(int32_t stamp) { return stamp == gWorldFrame || stamp == gWorldFrame - 1; }

}  // namespace

COrvexActor::COrvexActor(SActorType* type)
    : name{},
      position(0, 0, 0),
      locationTag(0),
      orientation{0, 0, 0},
      processOrder(100),
      activeDistance(70.0f),
      localBoxMin(-4, 0, -4),
      localBoxMax(4, 8, 4),
      processFrame(0),
      passFrame(0),
      bspNode(-1),
      prevLink(nullptr),
      nextInNode(nullptr),
      room(-1),
      roomCount(0),
      rooms{},
      createStatus(CREATE_ACTIVE),
      setupState(0),
      group{},
      owner(nullptr),
      firstOwned(nullptr),
      nextOwned(nullptr),
      drawable(1),
      alwaysDraw(0),
      selfIlluminated(0),
      noCollision(0),
      dormant(0),
      grabber(nullptr),
      lastHitId(0),
      firstAttached(nullptr),
      nextAttached(nullptr),
      attachedTo(nullptr),
      missionNext(nullptr),
      missionPrevLink(nullptr),
      actorType(type) {
  matrix.identity();
  CXform::identity(attachXform);
  // Half the box diagonal: the 8 by 8 by 8 default box gives about 6.93.
  radius = 0.5f * localBoxMax.subtract(localBoxMin).length();
  // Needs the box and bspNode set above; with bspNode at -1 the bounds update does not link the
  // half-built actor into the set.
  updateMatrix();
}

COrvexActor::~COrvexActor() {
  // Told first, while the actor's links and name are still in place.
  gCoreServices.actorDeleted(this);
  forgetActorReferences(this);
  unlinkFromSet();
  // The actor leaves its parent before its children are let go; the loop after this ends because
  // detachActor takes the first child off the list.
  detachActor(this);
  while (firstAttached) detachActor(firstAttached);
  clearOwner();
  for (COrvexActor* a = firstOwned; a;) {
    COrvexActor* next = a->nextOwned;  // the receiver may leave the list
    SOwnerMessage message{};
    message.kind = 0;
    a->onOwnerMessage(&message);
    // An override of onOwnerMessage may keep its owner, so the link is cut here too and no owned
    // actor is left pointing at the deleted one.
    if (a->owner == this) a->clearOwner();
    a = next;
  }
  firstOwned = nullptr;
  unlinkFromList();
  createStatus = CREATE_DESTROYED;
  setupState = 0;
  gCoreServices.removeSetActor(this);
}

void deleteActor(COrvexActor* actor) { delete actor; }

// --- Slots with a base behaviour -------------------------------------------------------------

void COrvexActor::process(float) { updateAttached(); }
void COrvexActor::onWake() {}

void COrvexActor::onSleep(int reason) {
  // Out of the world: no voice may keep following the actor.
  if (reason == 0) gCoreServices.stopActorSounds(this);
}

// alwaysDraw overrides a cleared drawable flag, but the visibility service must still agree.
bool COrvexActor::isVisible() { return (drawable || alwaysDraw) && gCoreServices.isActorVisible(this); }

int COrvexActor::render() { return 0; }
int COrvexActor::renderSecondPass() { return 0; }
int COrvexActor::renderThirdPass() { return 0; }
int COrvexActor::getFlagA() { return 1; }
void COrvexActor::readTuning() {}
void COrvexActor::writeTuning() {}
const char* COrvexActor::getFootstepSound() { return nullptr; }

uint32_t COrvexActor::playFootstep(const CVector& at, int groundType, float volume, const char* baseName) {
  return gCoreServices.playFootstep(this, at, groundType, volume, baseName);
}

// The four variants differ in their flags and delay alone: this one plays at the position, the
// second follows the actor, the third is delayed and the fourth does both.
uint32_t COrvexActor::playSound(const char* reference) {
  return gCoreServices.playActorSound(this, reference, &position, 0.0f, kActorSoundAt);
}
uint32_t COrvexActor::playSound2(const char* reference) {
  return gCoreServices.playActorSound(this, reference, &position, 0.0f, kActorSoundFollow);
}
uint32_t COrvexActor::playSound3(const char* reference, float delay) {
  return gCoreServices.playActorSound(this, reference, &position, delay, kActorSoundDelayed);
}
uint32_t COrvexActor::playSound4(const char* reference, float delay) {
  return gCoreServices.playActorSound(this, reference, &position, delay, kActorSoundFollow | kActorSoundDelayed);
}

bool COrvexActor::hitTest(CCollisionInfo* query) { return gCoreServices.hitTestBounds(this, query); }

float COrvexActor::collisionProbe() {
  // A segment from 2 above the position 100 down, through the set and its actors but this one.
  CVector top(position.x, position.y + 2.0f, position.z);
  SProbe probe = SProbe::ray(top, CVector(top.x, top.y - 100.0f, top.z));
  probe.queryClass = 8;
  probe.ignored = this;
  SProbeHit hit;
  return top.y - 100.0f * (worldQuery()->sweep(probe, &hit) ? hit.fraction : 1.0f);
}

void COrvexActor::getVelocity(CVector& out) { out = CVector(0, 0, 0); }
int COrvexActor::getFlagB() { return 0; }
int COrvexActor::getCollisionBoxes(CVector*) { return 0; }

void COrvexActor::debugDrawBoxes() {
  CVector points[20];
  int count = getCollisionBoxes(points);
  CMini3D::setColourARGB(0xFFFF0000);
  for (int i = 0; i < count && i < 20; i++) CEditorTools::drawMarker(&points[i], 2);
}

int COrvexActor::isMoving() { return 0; }

// Passes on just the part that differs, so an actor that stays put costs no matrix rebuild or
// relink. The comparison is exact and runs against angles already wrapped by updateMatrix, so an
// angle given unwrapped counts as a change every time.
void COrvexActor::setLocationIfChanged(const CVector* newPosition, const CEulerAngles* newOrientation) {
  const CVector* p =
      newPosition && (newPosition->x != position.x || newPosition->y != position.y || newPosition->z != position.z)
          ? newPosition
          : nullptr;
  const CEulerAngles* o =
      newOrientation && (newOrientation->pitch != orientation.pitch || newOrientation->heading != orientation.heading ||
                         newOrientation->bank != orientation.bank)
          ? newOrientation
          : nullptr;
  if (p || o) setLocation(p, o);
}

void COrvexActor::setLocation(const CVector* newPosition, const CEulerAngles* newOrientation) {
  if (newPosition) {
    position = *newPosition;
    // With a new orientation, updateMatrix below refreshes the centre itself, and doing it here
    // too would relink the actor twice.
    if (!newOrientation) updateBoundsCentre();
  }
  if (newOrientation) {
    orientation = *newOrientation;
    updateMatrix();
  }
  // Runs even when both pointers are null, so such a call just refreshes the attached actors.
  updateAttached();
}

COrvexActor* COrvexActor::getVictim() { return nullptr; }
void COrvexActor::getDebugText(CStrList*) {}
void COrvexActor::onDamage(SDamage*) {}
void COrvexActor::reservedSlot28() {}
void COrvexActor::hearNoise(const CVector&, float) {}
void COrvexActor::onDamageDealt(COrvexActor*, SDamage*) {}
bool COrvexActor::isRespawnable() { return false; }

void COrvexActor::respawn(const CVector& newPosition, const CEulerAngles& newOrientation) {
  // Does nothing for an actor that is already active.
  gMissionState.setActorActive(this, true);
  setLocationIfChanged(&newPosition, &newOrientation);
}

void COrvexActor::getBoundsCentre(CVector& out) { out = boundsCentre; }

void COrvexActor::runEventScript(const char* text) {
  if (!text || !*text) return;
  // The old value is put back afterwards, so a script that sets off another actor's script finds
  // its own @this again.
  COrvexActor* previous = gEventList.getActorVariable("@this");
  gEventList.setActorVariable("@this", this);
  gEventList.execute(text);
  gEventList.setActorVariable("@this", previous);
}

int COrvexActor::getPickupType(COrvexActor*) { return 0; }
void COrvexActor::setCarrier(COrvexActor*) {}
void COrvexActor::drop(const CVector*) {}
void COrvexActor::releaseHeld(COrvexActor*, const CVector*) {}
bool COrvexActor::capture(COrvexActor*) { return false; }
void COrvexActor::releaseCapture() {}
COrvexActor* COrvexActor::getCarrier() { return nullptr; }

void COrvexActor::clearLinkFields(int32_t* record) {
  if (record) record[0] = record[1] = 0;
}

void COrvexActor::clearFlag(uint8_t* record) {
  if (record) *record = 0;
}

void COrvexActor::getPosition(CVector& out) { out = position; }

// A derived class has to hand its type to the constructor; with a null type this call is fatal.
SActorType* COrvexActor::getActorType() {
  if (actorType) return actorType;
  FATAL("COrvexActor::getActorType called for %s.  Should never be called for this base class!", name);
  return nullptr;
}

// Kind 0 comes from the owner's destructor and ends the tie; kind 1 carries a new place for the
// actor. Other kinds are ignored.
void COrvexActor::onOwnerMessage(SOwnerMessage* message) {
  if (message->kind == 0) {
    clearOwner();
  } else if (message->kind == 1) {
    setLocationIfChanged(&message->newPosition, &message->newOrientation);
  }
}

bool COrvexActor::isGrabbable() { return false; }
int COrvexActor::getGrabIndex() { return -1; }
bool COrvexActor::grab(COrvexActor*, const CVector&) { return false; }
void COrvexActor::releaseGrab() { grabber = nullptr; }

bool COrvexActor::setup(char*, CStrList*) {
  updateMatrix();
  // A parent set before set-up is attached again now that the matrix matches the angles.
  if (attachedTo) attachActor(attachedTo, this);
  return true;
}

// --- Set-up ------------------------------------------------------------------------------------

bool COrvexActor::trySetup(char* errorText, CStrList* messages) {
  setupState = 1;  // the set only unlinks the actor meanwhile, so setup may move it freely
  bool ok = setup(errorText, messages);
  if (ok) {
    // The state must leave 1 before the relink, because during set-up the set would only unlink
    // the actor. After a failure it is -1 and no link is made.
    setupState = 2;
    relinkInSet();
  } else {
    setupState = -1;
  }
  return ok;
}

void COrvexActor::setupOrDie() {
  // Starts empty so the fatal message stays readable when setup fails without writing a reason.
  char errorText[256] = "";
  CStrList messages;
  if (trySetup(errorText, &messages)) return;
  CBoundingBox3D box{{-3, -3, -3}, {3, 3, 3}};
  setBounds(&box);
  FATAL("Cant' setup actor %s.  %s", name, errorText);
}

// --- Location, bounds and drawing --------------------------------------------------------------

void COrvexActor::updateMatrix() {
  // The wrapped angles are stored back, so the fields and the matrix describe the same turn.
  orientation.pitch = wrapAnglePi(orientation.pitch);
  orientation.bank = wrapAnglePi(orientation.bank);
  orientation.heading = wrapAnglePi(orientation.heading);
  matrix.fromEuler(orientation);
  updateBoundsCentre();
}

void COrvexActor::updateBoundsCentre() {
  // The middle is rotated first and moved second: the default box has its middle at (0, 4, 0), so
  // an unrotated actor at (10, 2, 0) gets the centre (10, 6, 0).
  CVector centre = localBoxMin.add(localBoxMax).scaled(0.5f);
  matrix.transform(boundsCentre, centre);
  boundsCentre.addInPlace(position);
  // The link depends on where the actor is, so a linked actor is linked anew whenever its centre
  // is recomputed.
  relinkIfInSet();
}

void COrvexActor::setBounds(const CBoundingBox3D* box) {
  localBoxMin = box->min;
  localBoxMax = box->max;
  // Set before the centre update, since that may relink the actor and the set should meet the new
  // size.
  radius = 0.5f * localBoxMax.subtract(localBoxMin).length();
  updateBoundsCentre();
}

void COrvexActor::localToWorld(CVector& out, const CVector& point) const {
  matrix.transform(out, point);
  out.addInPlace(position);
}

void COrvexActor::pushPlaced(const CMatrix& rotation, const CVector& point) {
  // Pushed from the world's origin; the entry below gets back the position it had.
  const SMatrixStackEntry found = *CMini3D::topEntry();
  CMini3D::setPosition(&gZeroVector);
  CMini3D::pushMatrix3x3(&rotation, &point);
  // After the push, the entry whose position was zeroed lies one below the top, hence the index
  // -1. Each push needs its popTransform.
  CMini3D::topEntry()[-1] = found;
}
void COrvexActor::pushTransform() { pushPlaced(matrix, position); }
void COrvexActor::popTransform() { CMini3D::popMatrix(); }

void COrvexActor::debugDrawBounds(int red, int green, int blue, int alpha) {
  // Alpha needs no mask because the shift drops its higher bits. Red 255 with alpha 128 gives
  // 0x80FF0000.
  uint32_t colour =
      uint32_t(alpha) << 24 | uint32_t(red & 0xFF) << 16 | uint32_t(green & 0xFF) << 8 | uint32_t(blue & 0xFF);
  uint32_t previous = CMini3D::getColour();
  CMini3D::setColourARGB(colour);
  pushTransform();
  CEditorTools::drawBox(&localBoxMin, &localBoxMax);
  popTransform();
  CMini3D::setColourARGB(previous);
}

// --- Frame stamps -------------------------------------------------------------------------------

// The world's first step is 2, so the stamp a new actor starts with (0) is never recent.
int32_t gWorldFrame = 1;

void COrvexActor::stampFrame() {
  // Drawing into a texture does not count as processing, so it leaves the stamp alone; passFrame
  // has no such exception.
  if (!gRenderingToTexture) processFrame = gWorldFrame;
}
bool COrvexActor::wasProcessedRecently() const { return isRecent(processFrame); }
void COrvexActor::stampPassFrame() { passFrame = gWorldFrame; }
bool COrvexActor::wasPassedRecently() const { return isRecent(passFrame); }

// --- The set ------------------------------------------------------------------------------------

void COrvexActor::relinkInSet() { gCoreServices.linkActorInSet(this); }

void COrvexActor::unlinkFromSet() {
  // Comes first because it needs the node number that is reset below.
  if (bspNode >= 0) gCoreServices.forgetNodeActor(bspNode, this);
  // prevLink is the address of the pointer that leads to this actor, be it the list head or a
  // neighbour's nextInNode, so the first entry needs no case of its own. The fields are cleared
  // afterwards, which makes a second call harmless.
  if (prevLink) *prevLink = nextInNode;
  if (nextInNode) nextInNode->prevLink = prevLink;
  nextInNode = nullptr;
  prevLink = nullptr;
  bspNode = -1;
  room = -1;
  roomCount = 0;
}

void COrvexActor::relinkIfInSet() {
  // An actor out of the world can be moved without coming back into the set; setActorActive or
  // trySetup links it.
  if (bspNode >= 0) relinkInSet();
}

// Goes through getActorType, so it too is fatal for an actor without a type.
const char* COrvexActor::getActorTypeName() { return getActorType()->name; }
