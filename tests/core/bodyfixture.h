// A character of the test program's own class on the demo hero's model, for the tests of the
// body: hands, face, head and feet. The skeleton is the hero's with feet for its calves, a lower
// lip for its left clavicle and three extra motions: a 4-frame "phonemes" that turns the lip by
// 0.1 radian a frame, and gestures of 6 and 30 frames at 30 frames a second.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/characters/character.h"
#include "engine/model/skeleton.h"
#include "skeletalfixture.h"
#include "tools/lib/demohero.h"

namespace bodytest {

enum : int { kHeadBone = 4, kLipBone = 5, kRightHandBone = 12, kLeftFootBone = 17, kRightFootBone = 19 };

inline tools::SSkbMotion gestureMotion(const char* name, int frames, const std::vector<float>& lipPitch = {}) {
  tools::SSkbMotion m;
  m.name = name;
  m.rate = 30;
  m.frameCount = m.endFrame = frames;
  m.endTransition = {0, 1, 0, 0, 0, true};
  m.tracks.resize(17);
  for (size_t f = 0; f < lipPitch.size(); f++)
    m.tracks[kLipBone].rotation.push_back(tools::rotationKey(int(f), lipPitch[f], 0, 0));
  return m;
}

// Writes the body's skeleton and model into the folder.
inline void writeBody(testutil::SkeletalFolder& folder) {
  tools::SSkbSkeleton s = tools::makeHeroSkeleton();
  s.bones[kLipBone].name = "bip01 lowlip";
  s.motions.push_back(gestureMotion("phonemes", 4, {0, 0.1f, 0.2f, 0.3f}));
  s.motions.push_back(gestureMotion("gesture6", 6));
  s.motions.push_back(gestureMotion("gesture30", 30));
  folder.writeSkeleton("hero.skb", s);
  folder.writeModel("hero.bfm", tools::makeHeroModel("hero.skl", ""));
}

class CBody : public CCharacter {
 public:
  CBody() { updateMatrix(); }
  SActorType* getActorType() override { return &actortest::gBeastType; }
  // Binds the model written by writeBody and finds the face bones as set-up does.
  void bind() {
    model.setModelName("hero");
    model.preCache();
    CSkeleton* skeleton = model.getSkeleton();
    headBone = speechBone = skeleton->findBone("bip01 head", false);
    phonemeMotion = skeleton->findMotion("phonemes", false);
    lowerLipBone = skeleton->findBone("bip01 lowlip", false);
  }
  uint32_t playFootstep(const CVector& at, int ground, float volume, const char*) override {
    steps.push_back({at, ground, volume});
    return 0;
  }
  struct SStep {
    CVector at;
    int ground;
    float volume;
  };
  std::vector<SStep> steps;
};

}  // namespace bodytest
