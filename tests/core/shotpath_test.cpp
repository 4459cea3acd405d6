// A thrown shot meets a body it grazes at every frame rate: the spheres tested along a frame's step
// leave no waist between them that a graze could pass through, whatever the step's length and
// wherever its ends happen to fall.
#include "core/physics/shotpath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The shots of the bosses, the creatures and the blade drone: radius and top speed.
struct SShotShape {
  const char* name;
  float radius, speed;
};
const SShotShape kShapes[] = {
    {"dog spit", 2.0f, 23},
    {"dog boss projectile", 2.0f, 40},
    {"beast boss volley", 1.0f, 25},
    {"roach boss shot", 1.25f, 34.5f},
    {"spider boss shot", 1.25f, 40},
    {"piranha boss ball", 1.0f, 50},
    {"parasite boss projectile", 2.0f, 35},
    {"swarm boss shot", 2.0f, 45},
    {"blade drone", 1.5f, 30},
    {"crawler boss chunk", 1.5f, 61.25f},
    {"crawler boss rock", 2.5f, 40},
    {"needle", 1.0f, 23},
};

// A hand or the head: the smallest part of the hero a shot can graze.
constexpr float kBodyRadius = 0.75f;
const CVector kBodyAt(-340, 12, 215);

// Frame times: 60, 30, 8 and 5 frames a second, and one 0.25 s frame among frames of 1/60 s.
struct SColumn {
  const char* name;
  float first, rest;
};
const SColumn kColumns[] = {
    {"60 fps", 1 / 60.0f, 1 / 60.0f}, {"30 fps", 1 / 30.0f, 1 / 30.0f},     {"8 fps", 1 / 8.0f, 1 / 8.0f},
    {"5 fps", 1 / 5.0f, 1 / 5.0f},    {"a 0.25 s frame", 0.25f, 1 / 60.0f},
};
constexpr int kPhases = 16;  // where, within its first frame's step, the shot starts

// Flies the shot past the body at `offset` from its centre, frame by frame, each step tested as the
// shots are; true when it touched the body.
bool flies(const SShotShape& s, const SColumn& column, float phase, float offset) {
  const float reach = s.radius + kBodyRadius;
  const float halfChord = offset < reach ? std::sqrt(reach * reach - offset * offset) : 0.0f;
  const CVector direction = CVector(3, 0, 4).scaled(0.2f);  // along the floor, not along an axis
  const CVector side(0, 1, 0);
  const float firstStep = s.speed * column.first;
  CVector at = kBodyAt.add(side.scaled(offset)).add(direction.scaled(-halfChord - phase * firstStep));
  const auto touches = [&](const CVector& p) { return p.subtract(kBodyAt).length() < reach; };
  float dt = column.first;
  for (float flown = 0; flown < 4 * reach + 2 * firstStep; flown += s.speed * dt) {
    const CVector from = at;
    at = at.add(direction.scaled(s.speed * dt));
    if (alongShotPath(from, at, s.radius, touches)) return true;
    dt = column.rest;
  }
  return false;
}

TEST(ShotPath, AGrazeHitsAtEveryFrameRateAndAMissPassesAtEvery) {
  std::vector<std::string> wrong;
  for (const SShotShape& s : kShapes) {
    const float reach = s.radius + kBodyRadius;
    for (const SColumn& column : kColumns) {
      for (int k = 0; k < kPhases; k++) {
        const float phase = (float(k) + 0.5f) / kPhases;
        if (!flies(s, column, phase, 0.9f * reach))
          wrong.push_back(std::string(s.name) + " grazing at " + column.name + " missed from phase " +
                          std::to_string(k));
        if (flies(s, column, phase, 1.1f * reach))
          wrong.push_back(std::string(s.name) + " passing wide at " + column.name + " hit from phase " +
                          std::to_string(k));
      }
    }
  }
  for (const std::string& w : wrong) ADD_FAILURE() << w;
}

// The grenade walks its step with points a set distance apart, whatever its own size.
TEST(ShotPath, AWalkAtASetSpacingMeetsEachPointOfItsStep) {
  const CVector from(-120, 4, 60);
  std::vector<float> met;
  const auto along = [&](const CVector& at) {
    met.push_back(at.subtract(from).length());
    return false;
  };
  EXPECT_FALSE(alongPathEvery(from, from.add(CVector(0, 0, 2)), 0.5f, along));
  ASSERT_EQ(met.size(), 4u);
  for (size_t k = 0; k < met.size(); k++) EXPECT_NEAR(met[k], 0.5f * float(k + 1), 1e-4f);
  met.clear();
  alongPathEvery(from, from.add(CVector(0, 0, 0.5f)), 0.5f, along);
  EXPECT_EQ(met.size(), 1u) << "a step no longer than the spacing is tested at its end alone";
}

}  // namespace
