/*
 * Animates and draws an open cone of light between two points. Each update advances the pulse
 * angle and the texture scroll and works out the current beam length; the draw turns that length
 * into a far centre, builds two rings of vertices in arrays on the stack and submits them. The
 * rays have to be initialised before the first update, since the update adds to the stored values.
 * The general cone drawer shares the building and drawing steps but takes its end point and scroll
 * from the caller.
 */
#include "core/fx/screenfx.h"

#include <cmath>

#include "engine/draw/mini3d.h"
#include "engine/math/random.h"

namespace {
constexpr float kNearV = 0.9921875f;  // half a texel in from each edge of a 64 texel strip
constexpr float kFarV = 0.0078125f;
}  // namespace

void initLightRays(SLightRays* rays) {
  *rays = SLightRays{};
  rays->texture = STextureRef{13, 0, "temp_rays.tif"};
  // The rest starts at zero, including the colour and both radii, so the caller has to fill those
  // in before anything shows.
  rays->maxLength = 1.0f;
}

void cacheLightRaysTexture(SLightRays* rays) { setTexture(&rays->texture, 0); }

void updateLightRays(SLightRays* rays, float timeStep) {
  rays->phase = wrapAnglePi(rays->phase + timeStep * rays->pulseRate);
  rays->scroll += timeStep * rays->scrollRate;
  // Wrapping by a whole number of texture widths, 2.3 to 0.3 say, keeps the pattern in place on a
  // repeating texture while the coordinate stays small enough to be precise.
  if (rays->scroll > 2.0f) rays->scroll = std::fmod(rays->scroll, 2.0f);
  rays->length = rays->minLength + std::sin(rays->phase) * (rays->maxLength - rays->minLength);
}

// The rings lie in the plane of two unit vectors, p and q, at right angles to the axis and to each
// other. Only the axis's direction matters, not its length. It is passed beside the two centres
// because they coincide when the beam length is 0 and would then give no direction.
void buildLightCone(const CVector& nearCentre, const CVector& axis, const CVector& farCentre, float nearRadius,
                    float farRadius, uint32_t colour, float scroll, SDX8LVertex vertices[28],
                    uint16_t indices[28 * 3]) {
  constexpr int n = SLightRays::kSegments;
  CVector p;
  perpendicularVector(p, axis);
  const float pLength = p.length();
  // The length tests here and below avoid a division by zero when the two ends of the cone
  // coincide.
  if (pLength > 0) p.scaleInPlace(1 / pLength);
  const float axisLength = axis.length();
  const CVector d = axisLength > 0 ? axis.scaled(1 / axisLength) : axis;
  const CVector q(p.y * d.z - p.z * d.y, p.z * d.x - p.x * d.z, p.x * d.y - p.y * d.x);
  for (int i = 0; i < n; i++) {
    const float angle = float(i) * 2 * kPi / n;
    const CVector dir = p.scaled(std::cos(angle)).add(q.scaled(std::sin(angle)));
    const float u = float(i) / n + scroll;
    const CVector a = nearCentre.add(dir.scaled(nearRadius));
    const CVector b = farCentre.add(dir.scaled(farRadius));
    vertices[i] = {a.x, a.y, a.z, 0, colour, 0, u, kNearV};
    vertices[i + n] = {b.x, b.y, b.z, 0, colour, 0, u, kFarV};
  }
  for (int i = 0; i < n; i++) {
    // Segment 0 joins back to the last vertex, which closes the ring. For i = 0 the triangles are
    // 0, 13, 27 and 0, 27, 14, where 14 to 27 is the far ring.
    const uint16_t c = uint16_t(i), prev = uint16_t(i == 0 ? n - 1 : i - 1);
    const uint16_t t[6] = {c, prev, uint16_t(prev + n), c, uint16_t(prev + n), uint16_t(c + n)};
    for (int k = 0; k < 6; k++) indices[6 * i + k] = t[k];
  }
}

namespace {
void drawCone(const SDX8LVertex* vertices, const uint16_t* indices, STextureRef* texture) {
  // The vertices are already in world space, so the position is set to the origin.
  CMini3D::setPosition(&gZeroVector);
  // The cone is hidden by nearer geometry but writes no depth, so it cannot cut out things drawn
  // behind it later.
  CMini3D::setZMode(kDepthTestOnly);
  setTexture(texture, 0);
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  CMini3D::polyList(vertices, 2 * SLightRays::kSegments, indices, 2 * SLightRays::kSegments);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  CMini3D::setZMode(kDepthTestAndWrite);
}
}  // namespace

void drawLightRays(SLightRays* rays) {
  const CVector axis(rays->end.x - rays->start.x, rays->end.y - rays->start.y, rays->end.z - rays->start.z);
  // The far radius is not scaled with the length, so a shortened beam still opens to its full end
  // radius and looks wider in angle.
  const CVector farCentre = rays->start.add(axis.scaled(rays->length));
  SDX8LVertex vertices[2 * SLightRays::kSegments];
  uint16_t indices[2 * SLightRays::kSegments * 3];
  buildLightCone(rays->start, axis, farCentre, rays->startRadius, rays->endRadius, rays->colour, rays->scroll,
                 vertices, indices);
  drawCone(vertices, indices, &rays->texture);
}

void drawLightCone(const CVector& from, const CVector& to, float fromRadius, float toRadius, uint32_t colour,
                   float scroll, STextureRef* texture) {
  const CVector axis(to.x - from.x, to.y - from.y, to.z - from.z);
  SDX8LVertex vertices[2 * SLightRays::kSegments];
  uint16_t indices[2 * SLightRays::kSegments * 3];
  buildLightCone(from, axis, to, fromRadius, toRadius, colour, scroll, vertices, indices);
  drawCone(vertices, indices, texture);
}
