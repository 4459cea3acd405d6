// The base of every game object. The mission owns all actors in one list; the world links the
// active ones into its tree and rooms and drives them every frame; other subsystems reach them only
// through the virtual operations and the public fields below.
#pragma once

#include <cstdint>

#include "engine/math/box.h"
#include "engine/math/dirmat.h"
#include "engine/math/vector.h"
#include "engine/math/xform.h"

class CCollisionInfo;
class CStrList;
struct SActorType;
struct SDamage;

constexpr int32_t CREATE_ACTIVE = 0x78A123;
constexpr int32_t CREATE_OUT_OF_WORLD = 0x6F3874E;
constexpr int32_t CREATE_DESTROYED = 0x495FD67;

// What an owner tells the actors it owns.
struct SOwnerMessage {
  int32_t kind;  // 0 owner destroyed, 1 owner moved
  CVector oldOwnerPosition;
  CEulerAngles oldOwnerOrientation;
  CVector newPosition;
  CEulerAngles newOrientation;
};

class COrvexActor {
 public:
  char name[32];
  CVector position;
  int32_t locationTag;
  CEulerAngles orientation;
  CMatrix matrix;
  int32_t processOrder;
  float activeDistance;
  float radius;
  CVector boundsCentre;
  CVector localBoxMin;
  CVector localBoxMax;
  int32_t processFrame;
  int32_t passFrame;
  int32_t bspNode;
  // The node list: whatever points at this actor, and the node's next actor.
  COrvexActor** prevLink;
  COrvexActor* nextInNode;
  int32_t room;
  int32_t roomCount;  // above 7: touches many rooms
  int32_t rooms[8];
  int32_t createStatus;
  int32_t setupState;  // 0 never set up, 1 setup running, 2 set up, -1 setup failed
  char group[12];
  COrvexActor* owner;
  COrvexActor* firstOwned;
  COrvexActor* nextOwned;
  int32_t drawable;
  int32_t alwaysDraw;
  int32_t selfIlluminated;
  int32_t noCollision;
  int32_t dormant;
  COrvexActor* grabber;
  uint32_t lastHitId;
  COrvexActor* firstAttached;
  COrvexActor* nextAttached;
  COrvexActor* attachedTo;
  CXform attachXform;
  // The mission's actor list.
  COrvexActor* missionNext;
  COrvexActor** missionPrevLink;
  // The class's record, given once by the class's constructor; null for a bare base.
  SActorType* const actorType;

  COrvexActor() : COrvexActor(nullptr) {}
  explicit COrvexActor(SActorType* type);
  COrvexActor(const COrvexActor&) = delete;
  COrvexActor& operator=(const COrvexActor&) = delete;

  virtual void process(float timeStep);
  virtual void onWake();
  virtual void onSleep(int reason);
  virtual bool isVisible();
  virtual int render();
  virtual int renderSecondPass();
  virtual int renderThirdPass();
  virtual int getFlagA();
  virtual void readTuning();
  virtual void writeTuning();
  virtual const char* getFootstepSound();
  virtual uint32_t playFootstep(const CVector& position, int groundType, float volume, const char* baseName);
  virtual uint32_t playSound(const char* reference);
  virtual uint32_t playSound2(const char* reference);
  virtual uint32_t playSound3(const char* reference, float delay);
  virtual uint32_t playSound4(const char* reference, float delay);
  virtual bool hitTest(CCollisionInfo* query);
  // The height of the ground below the actor.
  virtual float collisionProbe();
  virtual void getVelocity(CVector& out);
  virtual int getFlagB();
  virtual int getCollisionBoxes(CVector* out /* 20 */);
  virtual void debugDrawBoxes();
  // Non-zero while the actor moves (a trigger counts it as moving).
  virtual int isMoving();
  virtual void setLocationIfChanged(const CVector* newPosition, const CEulerAngles* newOrientation);
  virtual void setLocation(const CVector* newPosition, const CEulerAngles* newOrientation);
  virtual COrvexActor* getVictim();
  virtual void getDebugText(CStrList* lines);
  virtual void onDamage(SDamage* damage);
  virtual void reservedSlot28();
  virtual void hearNoise(const CVector& point, float radius);
  virtual void onDamageDealt(COrvexActor* victim, SDamage* damage);
  virtual bool isRespawnable();
  virtual void respawn(const CVector& newPosition, const CEulerAngles& newOrientation);
  virtual void getBoundsCentre(CVector& out);
  virtual void runEventScript(const char* text);
  virtual int getPickupType(COrvexActor* toucher);
  virtual void setCarrier(COrvexActor* carrier);
  virtual void drop(const CVector* velocity);
  virtual void releaseHeld(COrvexActor* held, const CVector* velocity);
  virtual bool capture(COrvexActor* victim);
  virtual void releaseCapture();
  virtual COrvexActor* getCarrier();
  virtual void clearLinkFields(int32_t* record);
  virtual void clearFlag(uint8_t* record);
  virtual void getPosition(CVector& out);
  // The class's record (actorType); fatal for a bare base.
  virtual SActorType* getActorType();
  virtual void onOwnerMessage(SOwnerMessage* message);
  virtual void exchangeProperties();
  virtual bool isGrabbable();
  virtual int getGrabIndex();
  virtual bool grab(COrvexActor* grabbingActor, const CVector& grabPoint);
  virtual void releaseGrab();
  virtual ~COrvexActor();
  virtual bool setup(char* errorText /* 256 */, CStrList* messages);

  void setupOrDie();
  bool trySetup(char* errorText, CStrList* messages);

  void updateMatrix();
  void updateBoundsCentre();
  void setBounds(const CBoundingBox3D* box);
  CBoundingBox3D getLocalBox() const { return CBoundingBox3D{localBoxMin, localBoxMax}; }
  void localToWorld(CVector& out, const CVector& point) const;
  // Pushes the actor's world transform (its matrix at its position) whatever drawing position the
  // draws before left, and leaves that position to what follows the pop.
  void pushTransform();
  void popTransform();
  // The same for any rotation and world point.
  static void pushPlaced(const CMatrix& rotation, const CVector& point);

  // Both stamps count the world's steps (gWorldFrame), so "recently" means recently in play,
  // however long a menu stood over the world. Only a draw into the screen stamps a frame: a
  // shadow, reflection or HUD picture is drawn on the back end alone and must not change play.
  void stampFrame();
  int32_t getFrameStamp() const { return processFrame; }
  bool wasProcessedRecently() const;
  void stampPassFrame();
  int32_t getPassFrame() const { return passFrame; }
  bool wasPassedRecently() const;
  // The set pass's names for the pass stamp.
  void stampFrameShared() { stampPassFrame(); }
  bool wasProcessedRecentlyShared() const { return wasPassedRecently(); }

  void relinkInSet();
  void relinkIfInSet();
  void unlinkFromSet();

  void setOwner(COrvexActor* newOwner);
  void clearOwner();
  void moveOwnedActors(const CVector& oldPosition, const CEulerAngles& oldOrientation);

  static void attachActor(COrvexActor* parent, COrvexActor* child);
  static void detachActor(COrvexActor* child);
  void updateAttached();
  // The world transform of the actor's location.
  void getWorldXform(CXform& out) const;

  // The mission's list, in file order.
  void appendToList(COrvexActor** head);
  void unlinkFromList();

  const char* getActorTypeName();
  void debugDrawBounds(int red, int green, int blue, int alpha);

  void save(class COutStream* stream);
  void load(class CInStream* stream);
};

// Null does nothing.
void deleteActor(COrvexActor* actor);

// The actor whose process the set pass is running; null otherwise.
// The world's steps: one more at the start of each step of play, none while a menu is open.
extern int32_t gWorldFrame;

extern COrvexActor* gCurrentActor;

// The record of the base class, the root of every class chain, and its load version.
extern SActorType gOrvexActorType;
constexpr int32_t kOrvexActorLatestVersion = 14;
void registerOrvexActorType();
