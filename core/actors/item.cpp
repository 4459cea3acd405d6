/*
 * Runs an object that is either held or loose. While a carrier is set, process leaves the pose
 * alone. A drop clears the carrier, rebuilds the physics box at the current pose and starts the
 * flight timer; process then simulates the box and copies its pose back to the actor until the box
 * sleeps or the time runs out. Poses set from outside are copied into the box too, so the two stay
 * in step.
 */
#include "core/actors/item.h"

#include "core/state/game.h"
#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "core/physics/collisioninfo.h"
#include "core/world/orvexset.h"
#include "engine/base/timer.h"
#include "engine/draw/mini3d.h"

SActorType gItemType;

namespace {

const SActorTypeRegistration kItemRegistration(&gItemType, "CItem", createActorOf<CItem>, kItemLatestVersion,
                                               &gOrvexActorType, sizeof(CItem));

constexpr int kLoosePickup = 3;

}  // namespace

float itemGlowLevel(uint32_t ticks, float ambient) {
  // The low 20 bits give t from 0 to just under 2, and the second half is folded back. For 786432
  // ticks t is 1.5, folded to 0.5; with ambient 0.3 the level is 0.4.
  float t = float(ticks & 0xFFFFFu) * (1.0f / 524288.0f);
  if (t > 1.0f) t = 2.0f - t;
  const float level = 0.8f * t + ambient - 0.3f;
  return level < 0 ? 0 : level > 1 ? 1 : level;
}

CItem::CItem() : COrvexActor(&gItemType) { model.setModelName("skully_dome.smf"); }

CItem::~CItem() = default;

void CItem::exchangeProperties() {
  COrvexActor::exchangeProperties();
  exchangeModelName(&model, "modelName");
  exchangeActorPointer(&carriedByActor, "carriedByActor");
  exchangeFloat(&opacity, "opacity");
  exchangeInt(&isLit, "isLit");
  exchangeInt(&canDrop, "canDrop");
}

void CItem::setupBox() {
  // Without a loaded model or an active actor the box keeps its former state.
  if (!model.getModelPtr() || createStatus != CREATE_ACTIVE) return;
  CVector centre;
  matrix.transform(centre, localBoxMin.add(localBoxMax).scaled(0.5f));
  box.setup(centre.add(position), orientation, localBoxMax.subtract(localBoxMin), weight);
}

bool CItem::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  model.cache();
  setBounds(model.getBoundingBox());
  setupBox();
  // The carrier places the item: it must have moved first.
  if (carriedByActor) processOrder = carriedByActor->processOrder + 1;
  return true;
}

void CItem::setOpacity(float value) { opacity = value < 0 ? 0 : value > 1 ? 1 : value; }

int CItem::getPickupType(COrvexActor*) { return carriedByActor ? 0 : kLoosePickup; }

void CItem::setCarrier(COrvexActor* carrier) { carriedByActor = carrier; }

COrvexActor* CItem::getCarrier() { return carriedByActor; }

void CItem::drop(const CVector* velocity) {
  // Remembered before the carrier is cleared, because process leaves this actor out of the
  // flight's collisions.
  lastCarrier = carriedByActor;
  carriedByActor = nullptr;
  setupBox();
  if (velocity) {
    box.velocity = *velocity;
    // The box keeps its velocity in its own frame as well, so both must be set together.
    box.matrix.transformTransposed(box.localVelocity, *velocity);
  }
  flightTimer = kItemFlightTime;
}

void CItem::setLocationIfChanged(const CVector* newPosition, const CEulerAngles* newOrientation) {
  COrvexActor::setLocationIfChanged(newPosition, newOrientation);
  box.position = position;
  box.orientation = orientation;
  box.matrix = matrix;
}

void CItem::process(float timeStep) {
  if (carriedByActor) return;
  flightTimer -= timeStep;
  // The timer starts at 0, so an item that was never dropped goes to sleep on its first loose
  // frame.
  if (box.mode == CBox::kAsleep || flightTimer <= 0) {
    flightTimer = 0;
    lastCarrier = nullptr;
    box.mode = CBox::kAsleep;
    return;
  }
  CCollisionInfo query;
  query.ignoreActor(this);
  query.ignoreActor(lastCarrier);
  box.simulate(timeStep, &query);
  // Copies, since setLocationIfChanged writes the box's own fields.
  const CVector at = box.position;
  const CEulerAngles angles = box.orientation;
  setLocation(&at, &angles);
}

int CItem::render() {
  pushTransform();
  if (!gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x)) {
    popTransform();
    return wasProcessedRecently() ? 1 : 0;
  }
  stampFrame();
  const bool translucent = opacity < 1.0f;
  CMini3D::setAlpha(opacity);
  CMini3D::enableAlphaBlend();
  // Translucent items test depth without writing it, so they don't hide what is drawn behind them
  // later.
  if (translucent) CMini3D::setZMode(kDepthTestOnly);
  // The pulse is this item's own: the level goes back after its draw, or lit items would drift it.
  const float ambient = CMini3D::getAmbientLevel();
  if (isLit) CMini3D::setAmbientLevel(itemGlowLevel(readPulseClock(), ambient));
  model.render(nullptr);
  if (isLit) CMini3D::setAmbientLevel(ambient);
  if (translucent) CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::disableAlphaBlend();
  popTransform();
  return 1;
}
