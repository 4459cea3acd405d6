// Speech over a fake sound layer: who cuts off whom, a silent hidden head, the line's end by its
// length or its voice; gestures' timing and weight; the mouth from the "phonemes" frames.
#include "core/characters/face.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "bodyfixture.h"
#include "core/characters/characterentry.h"
#include "core/state/services.h"
#include "engine/model/lipsync.h"

namespace facetest {

using bodytest::CBody;

// Voices play until stopped; their playback position is what the test sets.
struct SFakeVoices {
  // A voice counts as playing for as long as its handle is in this set. Only stop takes it out, so
  // lines never end by themselves here.
  std::set<uint32_t> playing;
  // Names in the order they were started. Stopping a voice does not remove its name.
  std::vector<std::string> played;
  // Starts above 0, because a speechSound of 0 stands for no voice.
  uint32_t next = 64;
  // Shared by all voices; a test moves it by hand to play the part of passing time.
  double position = 0.5;
  int released = 0;
} gVoices;

bool isPlaying(uint32_t h) { return gVoices.playing.count(h) != 0; }
void stop(uint32_t h) { gVoices.playing.erase(h); }
// Leaves the name empty, so nothing is ever picked from a sound set.
void pick(char* out, const char*) { out[0] = '\0'; }
float distanceSq(const CVector&) { return 0; }
uint32_t play(CCharacter*, const char* name, bool) {
  gVoices.played.push_back(name);
  gVoices.playing.insert(gVoices.next);
  return gVoices.next++;
}
// A stopped voice answers -1, which differs from 0, the position of a voice that has been
// requested but has not begun.
double playbackSeconds(uint32_t h) { return isPlaying(h) ? gVoices.position : -1.0; }
void moveTo(uint32_t, const CVector&) {}
void releaseSpeaker(COrvexActor*) { gVoices.released++; }

// Swaps the sound layer's function tables for the fakes above and keeps the real ones for
// TearDown. Each test gets its own body and an empty gVoices.
class Face : public ::testing::Test {
 protected:
  void SetUp() override {
    savedAudio = gSoundSetAudio;
    savedSpeech = gSpeechAudio;
    // Filled by position, so the order must match the members of SSoundSetAudio.
    gSoundSetAudio = {isPlaying, stop, pick, distanceSq, play};
    gSpeechAudio = {playbackSeconds, moveTo};
    gCoreServices.releaseSpeaker = releaseSpeaker;
    gVoices = SFakeVoices();
    // A recognisable value, so the tests can tell whether a line changed the distance and whether
    // its end put it back.
    body.activeDistance = 250.0f;
  }
  void TearDown() override {
    gSoundSetAudio = savedAudio;
    gSpeechAudio = savedSpeech;
  }
  SSoundSetAudio savedAudio;
  SSpeechAudio savedSpeech;
  CBody body;
};

TEST_F(Face, OnlyTheHerosLinesAndHurtCriesSoundOverTheLineThatPlays) {
  // The words count as whole pieces between dashes, whatever their case: "HEROIC" is not hero, and
  // HURT counts as the second piece but not as the first.
  const struct {
    const char* name;
    bool cutsOff;
  } cases[] = {
      {"HERO-greeting-01.wav", false}, {"beast-HURT-a-01.wav", false}, {"hero-ambient-a-01.wav", false},
      {"beast-alert-a-01.wav", true},  {"HEROIC-line.wav", true},      {"HURT-beast.wav", true},
  };
  for (const auto& c : cases) {
    gVoices = SFakeVoices();
    playSpeech(&body, "beast-ambient-a-01.wav", 0, nullptr, true);
    const uint32_t first = body.speechSound;
    playSpeech(&body, c.name, 0, nullptr, true);
    EXPECT_EQ(!isPlaying(first), c.cutsOff) << c.name;
    // Starting a line releases the speaker once. A line that cuts off another therefore makes 2,
    // while one that sounds on top leaves the count at 1.
    EXPECT_EQ(gVoices.released, c.cutsOff ? 2 : 1) << c.name;
  }
}

TEST_F(Face, ANameLongerThanTheSplitCopyPlaysInFull) {
  // 160 characters in all: 6 in front, 150 times x, and 4 for the ending.
  const std::string name = "beast-" + std::string(150, 'x') + ".wav";
  playSpeech(&body, name.c_str(), 0, nullptr, false);
  ASSERT_EQ(gVoices.played.size(), 1u);
  EXPECT_EQ(gVoices.played[0], name);
}

TEST_F(Face, AHiddenHeadStaysSilentAndKeepsNothing) {
  testutil::SkeletalFolder folder;
  bodytest::writeBody(folder);
  body.bind();
  body.speechPart = bodytest::kHeadBone;
  body.model.setPartStatus(bodytest::kHeadBone, false);
  // A length of 3 seconds is given on purpose, so that a speechTime of 0 below shows the line was
  // dropped before anything was stored.
  playSpeech(&body, "beast-alert-a-01.wav", 3.0f, nullptr, true);
  EXPECT_TRUE(gVoices.played.empty());
  EXPECT_EQ(body.speechSound, 0u);
  EXPECT_FLOAT_EQ(body.speechTime, 0);
  EXPECT_FLOAT_EQ(body.activeDistance, 250.0f);
}

TEST_F(Face, AnOpenLineRunsWithItsVoiceAndEndsByTheWatch) {
  // A length of 0 makes the line open: it has no time to run out and leaves the active distance
  // alone.
  playSpeech(&body, "beast-alert-a-01.wav", 0, nullptr, true);
  EXPECT_FLOAT_EQ(body.activeDistance, 250.0f);
  EXPECT_FLOAT_EQ(body.speechEndCheck, 0);
  EXPECT_TRUE(body.isSpeaking());
  updateSpeechAndGesture(&body, 0.1f);
  EXPECT_FLOAT_EQ(body.speechEndCheck, 1.0f);  // read again a second later
  stop(body.speechSound);
  EXPECT_FALSE(body.isSpeaking());
  // Eleven steps of 0.1 make 1.1 seconds, just past the one second until the voice is looked at
  // again. That look finds it stopped and sets the check to -1.
  for (int i = 0; i < 11; i++) updateSpeechAndGesture(&body, 0.1f);
  EXPECT_FLOAT_EQ(body.speechEndCheck, -1.0f);
  EXPECT_EQ(gVoices.released, 1);  // only the start ended a line
}

TEST_F(Face, ATimedLineKeepsItsSpeakerActiveUntilItsLengthRunsOut) {
  CLipSyncData lips;
  playSpeech(&body, "beast-alert-a-01.wav", 1.0f, &lips, true);
  // So large that no real distance exceeds it; the 250 comes back when the line ends.
  EXPECT_FLOAT_EQ(body.activeDistance, 1.0e37f);
  EXPECT_EQ(body.lipSync, &lips);
  gVoices.position = 0;  // not started yet: the length waits
  updateSpeechAndGesture(&body, 0.5f);
  EXPECT_FLOAT_EQ(body.speechTime, 1.0f);
  gVoices.position = 0.4;
  updateSpeechAndGesture(&body, 0.5f);
  EXPECT_FLOAT_EQ(body.lipSyncTime, 0.4f);  // the voice's position
  EXPECT_FLOAT_EQ(body.speechTime, 0.5f);
  updateSpeechAndGesture(&body, 0.25f);  // not read again for a second: the mouth runs on the step
  EXPECT_FLOAT_EQ(body.lipSyncTime, 0.65f);
  EXPECT_TRUE(body.isSpeaking());
  // The length went from 1 to 0.5 and 0.25 and now reaches 0. That ends the line although its
  // voice still plays, and releases the speaker a second time.
  updateSpeechAndGesture(&body, 0.25f);
  EXPECT_EQ(body.speechSound, 0u);
  EXPECT_EQ(body.lipSync, nullptr);
  EXPECT_FLOAT_EQ(body.activeDistance, 250.0f);
  EXPECT_EQ(gVoices.released, 2);
}

TEST_F(Face, GestureWeightsFadeOverAThirdOfASecondUpTo85Percent) {
  SMotion six, thirty;
  six.frameCount = 6, six.rate = 30;
  thirty.frameCount = 30, thirty.rate = 30;
  // The weight is the time to the nearer end divided by 0.3 seconds, at most 0.85. Six frames last
  // 0.2 seconds, so even the middle reaches only 0.1 / 0.3 = 1/3; in the long motion 0.255 / 0.3
  // is exactly 0.85.
  const struct {
    const SMotion* motion;
    float seconds, weight;
  } cases[] = {
      {&six, 0.1f, 1.0f / 3},   {&six, 0.05f, 1.0f / 6}, {&six, 0.15f, 1.0f / 6},  {&thirty, 0.1f, 1.0f / 3},
      {&thirty, 0.255f, 0.85f}, {&thirty, 0.5f, 0.85f},  {&thirty, 0.745f, 0.85f}, {&thirty, 0.9f, 1.0f / 3},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(gestureWeight(*c.motion, c.seconds * 30, false), c.weight, 1e-4f)
        << c.motion->frameCount << " frames at " << c.seconds;
  // With the last argument true there is no fade and no limit, even half a frame after the start.
  EXPECT_FLOAT_EQ(gestureWeight(six, 0.5f, true), 1.0f);
}

TEST_F(Face, AGestureEndsAfterItsLastFrameUnlessItLoops) {
  testutil::SkeletalFolder folder;
  bodytest::writeBody(folder);
  body.bind();
  EXPECT_FALSE(startGesture(&body, "shrug"));
  EXPECT_EQ(body.gestureMotion, -1);
  // At 30 frames a second, 0.1 seconds puts the gesture at frame 3. The second step of 0.1 takes
  // it to its end, and the motion goes back to -1.
  ASSERT_TRUE(startGesture(&body, "gesture6"));
  updateSpeechAndGesture(&body, 0.1f);
  EXPECT_FLOAT_EQ(body.gestureTime, 3);
  updatePose(&body, 0.1f);
  updateSpeechAndGesture(&body, 0.1f);
  EXPECT_EQ(body.gestureMotion, -1);
  startGesture(&body, "gesture6");
  // The same 0.2 seconds now wrap to frame 0, and the gesture stays.
  body.gestureLoop = 1;
  updateSpeechAndGesture(&body, 0.2f);
  EXPECT_NE(body.gestureMotion, -1);
  EXPECT_FLOAT_EQ(body.gestureTime, 0);
}

TEST_F(Face, TheMouthHoldsTheLastPhonemeFrameAndHalvesAChange) {
  testutil::SkeletalFolder folder;
  bodytest::writeBody(folder);
  body.bind();
  CLipSyncData lips;
  lips.byteCount = 2;
  lips.allocMemory();
  lips.data[0] = lips.data[1] = 0xAA;  // value 10 throughout: past the motion's 4 frames
  body.lipSync = &lips;
  body.lipSyncTime = 0.05f;
  const int lip = bodytest::kLipBone;
  auto pitch = [&] {
    CEulerAngles a;
    CQuaternion::toEuler(a, body.model.getBoneRotation(lip));
    return a.pitch;
  };
  updatePose(&body, 0);
  // The first pose goes only halfway to the new mouth value and the second, with the value
  // unchanged, all the way: 0.15, then 0.3. The value is remembered as 10, not as the frame it was
  // limited to.
  EXPECT_NEAR(pitch(), 0.15f, 1e-3f);  // half of frame 0 and the last frame
  EXPECT_EQ(body.lastMouthValue, 10);
  updatePose(&body, 0);
  EXPECT_NEAR(pitch(), 0.3f, 1e-3f);
  // lips is a local variable and goes away before the fixture's body does, so the pointer must not
  // stay behind.
  body.lipSync = nullptr;
}

}  // namespace facetest
