// The frame's lights: point and projector lights that gameplay adds each frame, and the choice
// of the three strongest lights for each actor or point handed to the drawing layer.
#include <new>

#include "core/state/actortype.h"
#include "core/state/characterbase.h"
#include "core/state/gamecamera.h"
#include "core/state/game.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "core/world/orvexset.h"
#include "engine/base/scratch.h"
#include "engine/draw/mini3d.h"

using namespace vecops;

namespace {

// A sun of pure black counts as no sun.
bool hasSun() { return gPortalSet.sunColour[0] || gPortalSet.sunColour[1] || gPortalSet.sunColour[2]; }

// A segment from a to b that ignores every actor and stops at the first hit, on the scratch stack.
bool isSegmentBlocked(const CVector& a, const CVector& b) {
  // The query is built in scratch memory and popCopy gives it back, so nothing pushed in between
  // may still be held at that point.
  auto* q = new (pushScratchMemory(int(sizeof(CCollisionInfo)))) CCollisionInfo;
  q->setSegment(a, b);
  q->ignoreAllActors();
  q->stopAtFirstHit = 1;
  bool hit = gPortalSet.collide(q);
  CCollisionInfo::popCopy(q);
  return hit;
}

void setLight(int i, const CVector& direction, float r, float g, float b) {
  CMini3D::setLightDirection(&direction, i);
  CMini3D::setLightColour(r, g, b, i);
}

void clearLight(int i) { setLight(i, CVector(0, 0, 0), 0, 0, 0); }

void setLightFrom(int i, const CPortalLight* light, float weight, const CVector& point) {
  // Scales a colour channel from 0..255 to 0..weight: 255 at weight 0.5 becomes 0.5. The direction
  // set below runs from the light towards the point.
  const float k = weight * (1.0f / 255.0f);
  setLight(i, unit(point - light->position), float((light->colour >> 16) & 255) * k,
           float((light->colour >> 8) & 255) * k, float(light->colour & 255) * k);
}

// Strongest first, by pairwise swaps.
void sortByWeight(SLightCandidate* list, int count) {
  for (int i = 0; i < count; i++)
    for (int j = i + 1; j < count; j++)
      if (list[j].weight > list[i].weight) {
        SLightCandidate t = list[i];
        list[i] = list[j];
        list[j] = t;
      }
}

}  // namespace

void COrvexSet::clearFrameLights() { dynamicLightCount = directionalLightCount = candidateCount = projectorCount = 0; }

void COrvexSet::beginFrameLights() {
  // The counts are cleared before step, because step queues the set's own projectors in
  // directionalLights; clearing afterwards would discard them.
  dynamicLightCount = directionalLightCount = 0;
  gPortalSet.step(gGameState.dt);
}

void COrvexSet::addDynamicLight(const CVector& position, float radius, uint32_t colour, uint8_t actorFlag,
                                uint8_t shadowFlag, uint8_t splash) {
  // Written as a negated comparison so that a radius that is no number is refused too. A light
  // beyond the limit or outside the active rooms is dropped without notice.
  if (dynamicLightCount >= kMaxDynamicLights || !(radius >= 0.01f) || !gPortalSet.isPointInActiveRoom(position)) return;
  SDynamicLight& d = dynamicLights[dynamicLightCount++];
  d.light.position = position;
  d.light.range = radius;
  // Drops the top byte, leaving the three colour channels that setLightFrom reads.
  d.light.colour = int32_t(colour & 0xFFFFFF);
  d.light.omni = 1;
  d.light.enabled = 1;
  d.actorFlag = actorFlag;
  d.shadowFlag = shadowFlag;
  d.splash = splash;
}

void COrvexSet::addDirectionalLight(const CVector& position, const CEulerAngles& orientation, float fov,
                                    const STextureRef* texture, EBlendMode blendMode, COrvexActor* owner) {
  if (directionalLightCount >= kMaxDirectionalLights || !gPortalSet.isPointInActiveRoom(position)) return;
  SDirectionalLight& d = directionalLights[directionalLightCount++];
  CPortalLight& l = d.light;
  l.position = position;
  l.orientation = orientation;
  l.zoom = fov;
  l.range = 255.0f;
  l.nearDistance = 1.0f;
  l.omni = 0;
  l.enabled = 1;
  l.intensity = 1.0f;
  l.matrix.fromEuler(orientation);
  // Must follow the position, zoom and matrix set above, so that the later frustum test sees this
  // light's values and not those of the slot's last user.
  l.updateTransform();
  // The texture reference is copied, so the caller's need not outlive the call; the owner is kept
  // as a pointer.
  d.texture = texture ? *texture : STextureRef{};
  d.blendMode = blendMode;
  d.owner = owner;
}

// Adds the light to the candidates if it reaches the actor, going from the cheap sphere test to
// the box test in the actor's own frame.
void COrvexSet::considerLight(COrvexActor* actor, const CPortalLight* light) {
  if (candidateCount >= kMaxLightCandidates || light->range <= 0) return;
  const CVector& c = actor->boundsCentre;
  float d = std::sqrt(lengthSquared(light->position - c));
  if (light->range + actor->radius < d) return;
  CVector local;
  actor->matrix.transformTransposed(local, light->position - actor->position);
  CBoundingBox3D box = actor->getLocalBox();
  if (!boxTouchesSphere(&box, &local, light->range)) return;
  // Falls linearly from 1 at the light to 0 at its range: range 100 at distance 25 gives 0.75. It
  // is measured to the actor's centre, so a light that only touches the actor's edge can still
  // drop out below.
  float w = (light->range - d) / light->range;
  if (w <= 0) return;
  // Only a pointer to the light is stored, so the light must stay in place until the candidates
  // have been used.
  candidates[candidateCount++] = {d, w, light};
}

// Rebuilds the shared candidate list from the frame's set lights, the dynamic lights and the sun,
// and cuts it to maximum, where a negative value counts as 0.
void COrvexSet::gatherActorLights(COrvexActor* actor, bool forShadows, int maximum) {
  candidateCount = 0;
  const CPortalSet& set = gPortalSet;
  for (int i = 0; i < set.frameLightCount; i++) {
    const CPortalLight* l = set.frameLights[i];
    if (l && l->reachesRoom(actor->room) && l->omni && l->enabled && !(forShadows && l->noShadow))
      considerLight(actor, l);
  }
  for (int i = 0; i < dynamicLightCount; i++) {
    const SDynamicLight& d = dynamicLights[i];
    // For shadows a dynamic light must have its shadow flag set; for lighting, an actor flag of 1
    // keeps it off actors.
    if (forShadows ? d.shadowFlag != 0 : d.actorFlag != 1) considerLight(actor, &d.light);
  }
  if (hasSun()) {
    // The sun competes as a point light placed against its direction. With a unit direction it is
    // 200 away with range 400, so its weight is (400 - 200) / 400 = 0.5, and stronger nearby
    // lights rank before it.
    sunLight.position = actor->boundsCentre - gPortalSet.sunDirection * 200.0f;
    sunLight.range = 400.0f;
    sunLight.colour = set.sunColour[0] << 16 | set.sunColour[1] << 8 | set.sunColour[2];
    considerLight(actor, &sunLight);
  }
  // Sorting has to come before the cut, so that the weakest lights are the ones dropped.
  sortByWeight(candidates, candidateCount);
  if (candidateCount > maximum) candidateCount = maximum < 0 ? 0 : maximum;
}

void COrvexSet::applyActorLighting(COrvexActor* actor) {
  litActor = actor;
  // Only an actor lit by the set's lights below gets the projectors that touch it; the list must
  // not carry over from the actor drawn before.
  projectorCount = 0;
  auto* character = static_cast<CCharacterBase*>(castActor(actor, gCharacterType.hash));
  if (character && getViewMode() == 2) {
    CMini3D::setAmbientLevel(0);
    // In view mode 2 a character is coloured by its health: full hit points give green, none give
    // red. A maximum of zero counts as no health and avoids the division.
    float h = character->maxHitPoints != 0 ? character->hitPoints / character->maxHitPoints : 0;
    setLight(0, CVector(cameraMatrix.m[0][2], cameraMatrix.m[1][2], cameraMatrix.m[2][2]), 1 - h, h, 0);
    clearLight(1);
    clearLight(2);
    return;
  }
  if (!actor) {
    candidateCount = 0;
    setLight(0, CVector(0, -1, 0), 1, 1, 1);
    clearLight(1);
    clearLight(2);
    CMini3D::setAmbientLevel(gPortalSet.ambient);
    return;
  }
  if (actor->selfIlluminated) {
    setLight(0, CVector(0, -1, 0), 1, 1, 1);
    clearLight(1);
    clearLight(2);
    CMini3D::setAmbientLevel(1.0f);
    return;
  }
  for (int i = 0; i < directionalLightCount && projectorCount < kMaxActorProjectors; i++) {
    const SDirectionalLight& d = directionalLights[i];
    // A projector does not fall on the actor that owns it, only on others whose bounding sphere
    // lies in its frustum.
    if (d.owner != actor && d.light.isSphereInFrustum(actor->boundsCentre, actor->radius))
      projectors[projectorCount++] = {&d.light, &d.texture, d.blendMode};
  }
  gatherActorLights(actor, false, 3);
  // Light directions aim at the actor's own x and z but at the height of its bounds' centre.
  const CVector target(actor->position.x, actor->boundsCentre.y, actor->position.z);
  int i = 0;
  for (; i < candidateCount && i < 3; i++) setLightFrom(i, candidates[i].light, candidates[i].weight, target);
  // Slots without a light must be cleared, or they would keep the lights of whatever was drawn
  // before.
  for (; i < 3; i++) clearLight(i);
  CMini3D::setAmbientLevel(gPortalSet.ambient);
  CMini3D::setLighting(1);
}

// Picks the three strongest of the set's own lights for a point; dynamic lights and the sun are
// not considered. It reuses the candidate list and clears the projectors, so results of an earlier
// applyActorLighting are lost.
void COrvexSet::findLightsAtPoint(SLightList* out, const CVector& point, float radius, int room, bool shadowTest) {
  candidateCount = projectorCount = 0;
  const CPortalSet& set = gPortalSet;
  for (int i = 0; i < set.lightCount && candidateCount < kMaxLightCandidates; i++) {
    const CPortalLight* l = &set.lights[i];
    if (!l->reachesRoom(room) || !l->omni || !l->enabled || l->range <= 0) continue;
    float d = std::sqrt(lengthSquared(l->position - point));
    float w = (l->range - d) / l->range;
    if (radius + l->range < d || w <= 0) continue;
    // The collision query comes last, so it runs only for lights that passed the cheaper tests.
    if (shadowTest && isSegmentBlocked(point, l->position)) continue;
    candidates[candidateCount++] = {d, w, l};
  }
  sortByWeight(candidates, candidateCount);
  out->count = candidateCount < 3 ? candidateCount : 3;
  // All three entries are written, with null and weight 0 after the last light found, so the
  // caller's list keeps no old values.
  for (int i = 0; i < 3; i++) {
    out->lights[i] = i < out->count ? candidates[i].light : nullptr;
    out->weights[i] = i < out->count ? candidates[i].weight : 0;
  }
}

void COrvexSet::applyLights(const SLightList* list, const CVector& point, float, bool sunShadowTest) {
  // A null list is allowed and leaves all three slots dark before the sun is added.
  int i = 0;
  for (; list && i < list->count && i < 3; i++) setLightFrom(i, list->lights[i], list->weights[i], point);
  for (; i < 3; i++) clearLight(i);
  const CPortalSet& set = gPortalSet;
  // The sun always takes slot 2, so it replaces the third strongest light if there is one. With
  // the shadow test on, a segment of 1000 times the sun direction, cast back towards the sun, must
  // be free.
  if (hasSun() && !(sunShadowTest && isSegmentBlocked(point, point - set.sunDirection * 1000.0f)))
    setLight(2, set.sunDirection, float(set.sunColour[0]) / 255.0f, float(set.sunColour[1]) / 255.0f,
             float(set.sunColour[2]) / 255.0f);
  CMini3D::setAmbientLevel(set.ambient);
  CMini3D::setLighting(1);
}

void COrvexSet::renderProjectorLights() {
  const float fogEnd = CMini3D::fogEnd;
  for (int i = 0; i < directionalLightCount; i++) {
    SDirectionalLight& d = directionalLights[i];
    const float distance = std::sqrt(lengthSquared(d.light.position - cameraPosition));
    // The negated test also skips a distance that is no number, and it keeps the alpha below from
    // going negative through distance.
    if (!(distance < fogEnd)) continue;
    CMini3D::setBlendMode(d.blendMode);
    setTexture(&d.texture, 0);
    // Fades linearly towards the end of the fog: with fogEnd 200, distance 50 and intensity 1 the
    // alpha is 0.75.
    CMini3D::setAlpha((fogEnd - distance) / fogEnd * d.light.intensity);
    gPortalSet.projectLight(&d.light);
  }
}
