// Face tests, swept contacts, polyhedron tests and shape tests against small fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "collisionfixture.h"
#include "core/physics/collisioninfo.h"
#include "core/world/groundtypes.h"
#include "engine/model/model.h"

using namespace collide;

namespace {

// ---- Face tests (segment, sphere, ballistic path, gather)

TEST(FaceTests, SegmentAgainstOneSidedFaces) {
  SCollisionTriangle floor = floorA();
  // A wall whose normal has equal x and z parts, so that the inside test works in (x, y).
  SCollisionTriangle wall = triangle({-1, -1, 1}, {1, -1, -1}, {1, 1, -1});
  // One segment against one face. The fraction and the point are compared only when a hit is
  // expected, so the misses leave them empty.
  struct Case {
    const char* what;
    const SCollisionTriangle* face;
    CVector start, end;
    bool hit;
    float fraction;
    CVector point;
  } cases[] = {
      {"down onto the floor", &floor, {-5, 5, 5}, {-5, -5, 5}, true, 0.5f, {-5, 0, 5}},
      {"along its plane", &floor, {-5, 0, 5}, {5, 0, 5}, false, 0, {}},
      {"up from behind", &floor, {-5, -5, 5}, {-5, 5, 5}, false, 0, {}},
      {"from on the plane into it", &floor, {-5, 0, 5}, {-5, -5, 5}, true, 0.0f, {-5, 0, 5}},
      {"beside the triangle", &floor, {5, 5, -5}, {5, -5, -5}, false, 0, {}},
      {"into the slanted wall", &wall, {2.5f, -0.5f, 1.5f}, {-1.5f, -0.5f, -2.5f}, true, 0.5f, {0.5f, -0.5f, -0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCollisionInfo q;
    q.setSegment(c.start, c.end);
    EXPECT_EQ(q.testFace(c.face), c.hit);
    if (!c.hit) continue;
    EXPECT_NEAR(q.hitFraction, c.fraction, 1e-5f);
    expectVector(q.hitPoint, c.point.x, c.point.y, c.point.z);
    expectVector(q.hitNormal, c.face->normal().x, c.face->normal().y, c.face->normal().z);
    // The tolerance is 0 because the triangle's corners must be passed on unchanged, not
    // calculated again.
    expectVector(q.hitTriangle[1], c.face->v[1][0], c.face->v[1][1], c.face->v[1][2], 0);
  }
}

TEST(FaceTests, SharedEdgeReportsTheFirstTriangle) {
  // Both triangles are hit at the same fraction. The one tested first is kept, so an equal later
  // hit must not replace it; swapping the two would change the reported corner.
  SCollisionTriangle floor[2] = {floorB(), floorA()};
  CCollisionInfo q;
  q.setSegment({2, 5, 2}, {2, -5, 2});  // onto the shared diagonal
  EXPECT_TRUE(q.testFaces(floor, 2));
  EXPECT_EQ(q.subIndex[2], 0);
  expectVector(q.hitTriangle[2], 10, 0, -10, 0);
}

TEST(FaceTests, SphereOnTheFloor) {
  SCollisionTriangle floor = floorA();
  CCollisionInfo q;
  q.setSphere({-5, 0.5f, 5}, 2);
  EXPECT_TRUE(q.testFace(&floor));
  // For a sphere at rest the fraction is the distance to the face divided by the radius: 0.5 / 2 =
  // 0.25.
  EXPECT_FLOAT_EQ(q.hitFraction, 0.25f);
  expectVector(q.hitPoint, -5, 0, 5);
  expectVector(q.hitNormal, 0, 1, 0);
  CCollisionInfo below;  // a sphere also reports a face behind its centre
  below.setSphere({-5, -0.5f, 5}, 1);
  EXPECT_TRUE(below.testFace(&floor));
  CCollisionInfo far;
  // At height 3 the face is out of reach of a radius of 2.
  far.setSphere({-5, 3, 5}, 2);
  EXPECT_FALSE(far.testFace(&floor));
}

TEST(FaceTests, BallisticPaths) {
  SCollisionTriangle roof = ceiling(), floor = floorA();
  CCollisionInfo low;
  // The height reached is v² / 2g, here 400 / 64 = 6.25, which stays under the ceiling at 10.
  low.setParabola({-5, 0, 5}, {0, 20, 0}, {0, -32, 0}, 1.0f);  // apex 6.25
  EXPECT_FALSE(low.testFace(&roof));
  CCollisionInfo high;
  high.setParabola({-5, 0, 5}, {0, 30, 0}, {0, -32, 0}, 2.0f);  // apex 14
  ASSERT_TRUE(high.testFace(&roof));
  // Here the fraction is a time in seconds and is not divided by the duration of 2. It is the
  // earlier solution of 30t - 16t² = 10, about 0.434, on the way up.
  EXPECT_NEAR(high.hitFraction, (30.0f - std::sqrt(260.0f)) / 32.0f, 1e-5f);
  EXPECT_NEAR(high.hitPoint.y, 10.0f, 1e-4f);
  CCollisionInfo line;  // no acceleration: a segment over time
  line.setParabola({-5, 5, 5}, {0, -10, 0}, {0, 0, 0}, 1.0f);
  ASSERT_TRUE(line.testFace(&floor));
  EXPECT_FLOAT_EQ(line.hitFraction, 0.5f);
}

TEST(FaceTests, GatherStopsWhenTheBufferIsFull) {
  // All three faces lie within reach of the sphere, the third at height 0.5, but the buffer has
  // room for two. The third is left out and the call still reports success.
  SCollisionTriangle faces[3] = {floorA(), floorB(), triangle({-10, 0.5f, -10}, {-10, 0.5f, 10}, {10, 0.5f, 10})};
  SCollisionTriangle buffer[2];
  CCollisionInfo q;
  q.setFaceGather({0, 0, 0}, 1, buffer, 2);
  EXPECT_TRUE(q.testFaces(faces, 3));
  EXPECT_EQ(q.gatherCount, 2);
  EXPECT_EQ(memcmp(&buffer[1], &faces[1], sizeof buffer[1]), 0);
}

TEST(FaceTests, MeshWithoutFacesTestsNothing) {
  CCollisionMesh mesh;
  CVector vertices[3] = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}};
  mesh.vertices = vertices;
  mesh.vertexCount = 3;
  // Both the count and the array are needed: the same query finds nothing now and hits once the
  // indices are set below.
  mesh.faceCount = 1;  // a count but no array
  CCollisionInfo q;
  q.setSegment({-5, 5, 5}, {-5, -5, 5});
  EXPECT_FALSE(q.testMesh(&mesh));
  uint16_t faces[3] = {0, 1, 2};
  mesh.faces = faces;
  EXPECT_TRUE(q.testMesh(&mesh));
  EXPECT_EQ(q.subIndex[2], 0);
  mesh.vertices = nullptr;  // borrowed arrays: the mesh must not free them
  mesh.faces = nullptr;
}

// ---- Swept spheres and capsules

TEST(SweptContacts, SphereFallsOntoTheFloor) {
  SCollisionTriangle floor = floorA();
  CCollisionInfo q;
  // The sphere touches when its centre is at height 1, so it has covered 2 of its 4 units:
  // fraction 0.5.
  q.setMovingSphere({-5, 3, 5}, 1, {0, -4, 0});
  ASSERT_TRUE(q.testFace(&floor));
  EXPECT_FLOAT_EQ(q.hitFraction, 0.5f);
  expectVector(q.hitPoint, -5, 0, 5);
  expectVector(q.hitNormal, 0, 1, 0);
}

TEST(SweptContacts, SunkSphereMissesTheInteriorButMeetsTheEdge) {
  SCollisionTriangle floor = floorA();
  CCollisionInfo sunk;
  // The centre is at 0.5 with a radius of 1, so the sphere already reaches through the plane when
  // it starts. The inside of the face reports no contact then; only edges and corners can.
  sunk.setMovingSphere({-5, 0.5f, 5}, 1, {0, -1, 0});
  EXPECT_FALSE(sunk.testFace(&floor));
  CCollisionInfo edge;  // sunk as deep, beside the x = -10 edge, moving onto it
  // The edge is 1.5 to the side and 0.5 below, about 1.58 from the centre and so outside the
  // radius. This contact really begins during the sweep, which is why the fraction must lie
  // between 0 and 1.
  edge.setMovingSphere({-11.5f, 0.5f, 5}, 1, {2, -0.1f, 0});
  ASSERT_TRUE(edge.testFace(&floor));
  EXPECT_GT(edge.hitFraction, 0.0f);
  EXPECT_LT(edge.hitFraction, 1.0f);
  EXPECT_NEAR(edge.hitPoint.x, -10.0f, 1e-4f);
  EXPECT_NEAR(edge.hitPoint.y, 0.0f, 1e-4f);
  EXPECT_LT(edge.hitNormal.x, 0.0f);  // from the edge to the centre
  EXPECT_GT(edge.hitNormal.y, 0.0f);
}

TEST(SweptContacts, PointsAndSegments) {
  CCollisionInfo q;
  q.setMovingSphere({0, 0, 0}, 1, {10, 0, 0});
  ASSERT_TRUE(q.sweepSphereAgainstPoint({5, 0.5f, 0}, 0));
  // Passing 0.5 beside the point, the sphere touches it when the centre is √(1 - 0.25), about
  // 0.866, short of x = 5. That is fraction 0.413 of the 10 units.
  EXPECT_NEAR(q.hitFraction, (5.0f - std::sqrt(0.75f)) / 10.0f, 1e-5f);
  expectVector(q.hitNormal, -std::sqrt(0.75f), -0.5f, 0);  // from the corner to the centre
  CCollisionInfo thick;
  thick.setMovingSphere({0, 0, 0}, 1, {10, 0, 0});
  // The last argument thickens the point. Both radii add up to 2, so contact comes √3.75 before x
  // = 5, and the hit point lies on the thickened point's surface, 1 from its centre.
  ASSERT_TRUE(thick.sweepSphereAgainstPoint({5, 0.5f, 0}, 1));  // as a sphere of radius 2
  EXPECT_NEAR(thick.hitFraction, (5.0f - std::sqrt(3.75f)) / 10.0f, 1e-5f);
  EXPECT_NEAR(std::sqrt(thick.hitPoint.distanceSquared(CVector(5, 0.5f, 0))), 1.0f, 1e-5f);
  CCollisionInfo along;  // sliding along the edge line: only the vertices can stop it
  // A sweep parallel to the edge never gets any closer to its line, so the segment test has no
  // moment of contact to give. The caller needs the corner test as well, or it would miss this
  // hit.
  along.setMovingSphere({-5, 0.5f, 0}, 1, {10, 0, 0});
  EXPECT_FALSE(along.sweepSphereAgainstSegment({-1, 0, 0}, {1, 0, 0}, 0));
  EXPECT_TRUE(along.sweepSphereAgainstPoint({-1, 0, 0}, 0));
}

TEST(SweptContacts, FlatCapsuleFallsOntoARidge) {
  // A ridge along z at the origin; its slope faces up and to -x.
  SCollisionTriangle slope = triangle({0, 0, 5}, {0, 0, -5}, {-3, -3, 0});
  CCollisionInfo q;
  // The axis runs along x and crosses the ridge at a right angle. With radius 0.5 it touches when
  // the axis is at height 0.5, after 1.5 of the 4 units.
  q.setMovingCapsule({-1, 2, 0}, {1, 2, 0}, 0.5f, {0, -4, 0});
  ASSERT_TRUE(q.testFace(&slope));
  EXPECT_NEAR(q.hitFraction, 1.5f / 4.0f, 1e-5f);
  expectVector(q.hitNormal, 0, 1, 0);  // from the edge to the axis
  expectVector(q.hitPoint, 0, 0, 0);
  CCollisionInfo parallel;  // axis along the edge: no edge contact
  // Parallel lines have no single closest pair of points, so the edge test refuses them.
  parallel.setMovingCapsule({0, 2, -1}, {0, 2, 1}, 0.5f, {0, -4, 0});
  EXPECT_FALSE(parallel.sweepCapsuleAgainstSegment({0, 0, 5}, {0, 0, -5}, 0));
}

// ---- Polyhedra

CCollisionInfo flatSquareSweptDown() {
  CCollisionInfo q;
  // Filled in by hand, because a flat square is neither of the shapes that the set functions used
  // below build.
  q.kind = CCollisionInfo::kSweptPolyhedron;
  q.vertexCount = 4;
  CVector corners[4] = {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}};
  memcpy(q.vertices, corners, sizeof corners);
  q.faceCount = 2;
  int32_t faces[2][3] = {{0, 1, 2}, {0, 2, 3}};  // both facing down
  for (int i = 0; i < 2; i++) memcpy(q.faces[i].vertex, faces[i], sizeof faces[i]);
  q.sweep = CVector(0, -2, 0);
  // Comes last: the bounds must cover the corners at the start and at the end of the sweep, so
  // both have to be in place.
  q.computePolyhedronBounds();
  return q;
}

TEST(PolyhedronTests, FlatSquareLandsOnTheFloor) {
  SCollisionTriangle floor = triangle({-50, 0, -50}, {-50, 0, 50}, {50, 0, 0});
  CCollisionInfo q = flatSquareSweptDown();
  ASSERT_TRUE(q.testFace(&floor));
  // The square goes from height 1 to -1 and meets the floor halfway. Both of its faces touch at
  // that moment, and the first is reported.
  EXPECT_NEAR(q.hitFraction, 0.5f, 1e-5f);
  expectVector(q.hitNormal, 0, 1, 0);
  EXPECT_EQ(q.hitFaceIndex, 0);
  CCollisionInfo away = flatSquareSweptDown();  // moving away from the front: never
  // This face lies in the square's way at height 0.5 but looks downward, so the square comes from
  // behind it and must pass.
  SCollisionTriangle roof = triangle({-50, 0.5f, -50}, {50, 0.5f, 0}, {-50, 0.5f, 50});
  EXPECT_FALSE(away.testFace(&roof));
}

TEST(PolyhedronTests, BoxMeetsAWallEdgeEdgeOnEdge) {
  // A slanted edge in front of the box's +x face, whose ends lie on both sides of the contact.
  SCollisionTriangle wedge = triangle({2.5f, 3, -3}, {3.5f, -3, 3}, {6, 0.2f, 0.2f});
  ASSERT_LT(wedge.normal().x, 0.0f);  // facing the box
  CCollisionInfo q;
  // Set before the box is built, just as the square above has its sweep in place before its bounds
  // are computed.
  q.sweep = CVector(4, 0, 0);
  q.setBoxPolyhedron(CBoundingBox3D{{-1, -1, -1}, {1, 1, 1}});
  ASSERT_TRUE(q.testFace(&wedge));
  CVector worldEdge = wedge.vertex(1).subtract(wedge.vertex(0));
  // When two edges meet, the normal is at right angles to both. The product with the wedge's edge
  // must therefore be zero.
  EXPECT_NEAR(q.hitNormal.x * worldEdge.x + q.hitNormal.y * worldEdge.y + q.hitNormal.z * worldEdge.z, 0.0f, 1e-4f);
  EXPECT_LT(q.hitNormal.x, 0.0f);  // against the motion
  EXPECT_NEAR(q.hitNormal.length(), 1.0f, 1e-5f);
  // This and the next check rule out the other kinds of contact: the normal is neither the wedge's
  // own nor (-1, 0, 0), that of the box's face.
  EXPECT_GT(std::fabs(q.hitNormal.x - wedge.normal().x) + std::fabs(q.hitNormal.y - wedge.normal().y), 1e-3f);
  EXPECT_GT(std::fabs(q.hitNormal.x + 1.0f), 1e-3f);
}

TEST(PolyhedronTests, OverlapOfStandingTriangles) {
  CCollisionInfo touching;
  touching.setTrianglePolyhedron({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // Shares the corner (1, 0, 0) and lies in the same plane; touching alone is not an overlap.
  SCollisionTriangle beside = triangle({1, 0, 0}, {2, 0, 0}, {1, 1, 0});
  EXPECT_FALSE(touching.testFace(&beside));
  CCollisionInfo crossing;
  crossing.setTrianglePolyhedron({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  SCollisionTriangle through = triangle({0.5f, 0.5f, -1}, {0.5f, 0.5f, 1}, {3, 3, 0});
  ASSERT_TRUE(crossing.testFace(&through));
  // Without a sweep the fraction holds a distance, so it can exceed 1. The nearest corners are (0,
  // 0, 0) and (0.5, 0.5, -1) or its twin at z = 1: √(0.25 + 0.25 + 1) = √1.5.
  EXPECT_NEAR(crossing.hitFraction, std::sqrt(1.5f), 1e-5f);  // nearest vertices, not zero
  EXPECT_EQ(crossing.hitFaceIndex, 0);
  // The point is the middle of the tested triangle's corners, for x (0.5 + 0.5 + 3) / 3 = 4/3, and
  // not a point where the two cross.
  expectVector(crossing.hitPoint, 4.0f / 3.0f, 4.0f / 3.0f, 0);
}

TEST(PolyhedronTests, ClippingHelpers) {
  CBaryClipVert on[3] = {{0, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 4}};  // all on alpha = 0
  CBaryClipVert out[kBaryClipVertices];
  const float alpha[3] = {1, 0, 0};
  // A polygon that lies wholly on the clipping line has nothing on the kept side and disappears,
  // instead of coming back with no area.
  EXPECT_EQ(clipBaryPolygon(alpha, 0, on, 3, out), 0);
  // The first corner is on the cut side and the other two are kept, so two crossings plus two
  // corners make 4. Output starts with the edge from the last corner to the first, which crosses
  // at beta 0.5.
  CBaryClipVert across[3] = {{-1, 0, 0, 1}, {1, 0, 0, 2}, {1, 1, 0, 4}};
  ASSERT_EQ(clipBaryPolygon(alpha, 0, across, 3, out), 4);
  EXPECT_EQ(out[0].bits, 4 | 1);  // a crossing carries both ends' bits
  EXPECT_EQ(out[1].bits, 1 | 2);
  EXPECT_FLOAT_EQ(out[0].beta, 0.5f);
  // 1e30 stands for "no answer" with parallel segments, so a caller looking for the smallest
  // distance passes over it.
  EXPECT_FLOAT_EQ(closestSegmentDistanceSquared({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}), 1e30f);
  EXPECT_FLOAT_EQ(closestSegmentDistanceSquared({0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}), 1.0f);
  // The closest points of the two lines lie beyond the first segment's end, so its end (1, 0, 0)
  // is used: 2 in x and 2 in z give 4 + 4 = 8.
  EXPECT_FLOAT_EQ(closestSegmentDistanceSquared({0, 0, 0}, {1, 0, 0}, {3, -1, 2}, {3, 1, 2}), 8.0f);
}

// ---- Shapes and early rejection

TEST(ShapeTests, SegmentAgainstSpheresAndBoxes) {
  CCollisionInfo q;
  q.setSegment({-10, 0, 0}, {10, 0, 0});
  ASSERT_TRUE(q.testSphere({0, 0, 0}, 2));
  // The segment enters at x = -2, after 8 of its 20 units.
  EXPECT_FLOAT_EQ(q.hitFraction, 0.4f);
  expectVector(q.hitNormal, -1, 0, 0);

  CCollisionInfo inside;
  inside.setSegment({0.5f, 0, 0}, {10, 0, 0});
  // The limit stands for a hit already found at 0.1. A start inside the sphere gives fraction 0,
  // and its normal points against the direction of travel, as there is no point of entry.
  inside.setMaxFraction(0.1f);
  ASSERT_TRUE(inside.testSphere({0, 0, 0}, 2));  // starting inside wins over a nearer hit
  EXPECT_FLOAT_EQ(inside.hitFraction, 0.0f);
  expectVector(inside.hitNormal, -1, 0, 0);

  CBoundingBox3D box{{-1, -1, -1}, {1, 1, 1}};
  CCollisionInfo inBox;
  inBox.setSegment({0, 0, 0}, {0, 5, 0});
  ASSERT_TRUE(inBox.testBox(&box));
  EXPECT_FLOAT_EQ(inBox.hitFraction, 0.0f);
  expectVector(inBox.hitNormal, 0, -1, 0);

  CCollisionInfo sphere;
  sphere.setSphere({3, 0, 0}, 4);
  ASSERT_TRUE(sphere.testBox(&box));
  // The nearest point of the box is (1, 0, 0), 2 away, and 2 / 4 = 0.5. A resting sphere gets a
  // zero normal from a box, so callers cannot push along it.
  EXPECT_FLOAT_EQ(sphere.hitFraction, 0.5f);
  expectVector(sphere.hitNormal, 0, 0, 0, 0);
  expectVector(sphere.hitPoint, 1, 0, 0);
}

TEST(ShapeTests, BallisticPathOverABox) {
  CBoundingBox3D box{{-1, 0, -1}, {1, 2, 1}};
  CCollisionInfo over;
  // Over the box, from 0.8 to 1.2 seconds, the path is at least 4.8 high while the top is at 2.
  // The bounds still overlap, since they also hold the low start and end.
  over.setParabola({-5, 0, 0}, {5, 10, 0}, {0, -10, 0}, 2.0f);
  EXPECT_TRUE(boxesOverlap(&box, &over.bounds));  // the box test alone would let it through
  EXPECT_TRUE(over.isOutsideBox(box));
  // An apex 0.005 above the top, over the box's middle, still reaches it.
  float vy = std::sqrt(2.0f * 10.0f * 2.005f);
  CCollisionInfo grazing;
  // The forward speed is chosen so that the highest point falls at x = 0. By x = ±1 the path has
  // sunk to 2.005 · 0.96, about 1.92, which is below the top: testing only the highest point would
  // wrongly reject it.
  grazing.setParabola({-5, 0, 0}, {5.0f * 10.0f / vy, vy, 0}, {0, -10, 0}, 2.0f);
  EXPECT_FALSE(grazing.isOutsideBox(box));
}

TEST(ShapeTests, IntervalClips) {
  // The clips work in this array in place and return the new count. One interval can become two,
  // so the array needs spare room.
  SInterval list[8] = {{0, 10}};
  // The coefficients go from the constant up: 2 - 3t + t². It is negative between 1 and 2, so that
  // part is cut out of 0 to 10.
  ASSERT_EQ(clipIntervalsByQuadratic(1, list, 2, -3, 2), 2);  // (t - 1)(t - 2) >= 0
  EXPECT_FLOAT_EQ(list[0].end, 1.0f);
  EXPECT_FLOAT_EQ(list[1].start, 2.0f);
  EXPECT_FLOAT_EQ(list[1].end, 10.0f);
  ASSERT_EQ(clipIntervalsToRange(2, list, 0.5f, 3), 2);
  EXPECT_FLOAT_EQ(list[0].start, 0.5f);
  EXPECT_FLOAT_EQ(list[1].end, 3.0f);
  EXPECT_EQ(clipIntervalsToRange(2, list, 1.5f, 1.8f), 0);  // in the gap
  SInterval line[8] = {{0, 4}};
  // With no square term the condition is linear, -1 + t >= 0, and must not be solved by dividing
  // by the zero coefficient.
  EXPECT_EQ(clipIntervalsByQuadratic(1, line, -1, 1, 0), 1);  // t >= 1
  EXPECT_FLOAT_EQ(line[0].start, 1.0f);
}

TEST(ShapeTests, CapsuleMeetsASegmentOnlyAtItsEnds) {
  CCollisionInfo middle;
  middle.setSegment({0, 5, 0}, {0, -5, 0});
  // The segment goes straight through the middle of the capsule and still counts as a miss: only
  // the spheres at the two ends are tested. Callers must not take this for a full capsule test.
  EXPECT_FALSE(middle.testCapsule({-3, 0, 0}, {3, 0, 0}, 1));
  CCollisionInfo end;
  end.setSegment({3, 5, 0}, {3, -5, 0});
  ASSERT_TRUE(end.testCapsule({-3, 0, 0}, {3, 0, 0}, 1));
  // The sphere around (3, 0, 0) is entered at y = 1, after 4 of 10 units.
  EXPECT_FLOAT_EQ(end.hitFraction, 0.4f);
}

TEST(ShapeTests, ModelBoundsAreHit) {
  CModel model;
  model.box = CBoundingBox3D{{-1, 0, -1}, {1, 2, 1}};
  CCollisionInfo q;
  q.setSegment({-5, 1, 0}, {5, 1, 0});
  ASSERT_TRUE(q.testModelBounds(&model));
  // The box begins at x = -1, which is 4 of the 10 units from the start.
  EXPECT_FLOAT_EQ(q.hitFraction, 0.4f);
  CCollisionInfo beside;
  beside.setSegment({-5, 3, 0}, {5, 3, 0});
  EXPECT_FALSE(beside.testModelBounds(&model));
}

TEST(ShapeTests, RejectionBySphere) {
  struct Case {
    const char* what;
    CCollisionInfo q;
    bool outside;
  };
  CCollisionInfo ahead, behind, beyond, moving;
  ahead.setSegment({-10, 0, 0}, {10, 0, 0});
  behind.setSegment({5, 0, 0}, {10, 0, 0});
  beyond.setSegment({-10, 0, 0}, {10, 0, 0});
  // A fifth of 20 units ends at x = -6, short of the sphere's edge at -2. A sphere beyond a hit
  // already found can be skipped.
  beyond.setMaxFraction(0.2f);
  // The centre stops at x = -5 and the radius adds 1, so the sweep reaches only -4.
  moving.setMovingSphere({-10, 0, 0}, 1, {5, 0, 0});
  // The cases hold copies, so the queries must be complete, limit included, before this table is
  // built.
  Case cases[] = {{"ahead", ahead, false}, {"behind", behind, true}, {"beyond the hit", beyond, true},
                  {"sweep stops short", moving, true}};
  for (Case& c : cases) EXPECT_EQ(c.q.isOutsideSphere({0, 0, 0}, 2), c.outside) << c.what;
}

// ---- Ground types

TEST(GroundTypes, NamesAndFootstepCodes) {
  // Several types share a footstep code: grass, mud, leaves and flesh sound like dirt, and brick
  // uses the default. Both 19 and -1 fall back to DEFAULT, so a number without a ground type of
  // its own still gives usable texts.
  struct Case {
    int32_t type;
    const char* name;
    const char* code;
  } cases[] = {{0, "DEFAULT", "df"}, {1, "NONE", "no"},  {3, "DIRT", "dt"},  {4, "GRASS", "dt"},
               {9, "MUD", "dt"},     {14, "LEAVES", "dt"}, {16, "FLESH", "dt"}, {15, "BRICK", "df"},
               {18, "RAIL", "ra"},   {19, "DEFAULT", "df"}, {-1, "DEFAULT", "df"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(getGroundTypeName(c.type), c.name) << c.type;
    EXPECT_STREQ(getGroundFootstepCode(c.type), c.code) << c.type;
  }
}

}  // namespace
