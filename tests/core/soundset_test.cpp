// Sound sets over a fake sound layer: who may speak when, the shared ambient budget, the crowd
// limit, the take's name and the speech channel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/characters/characterentry.h"
#include "core/characters/character.h"
#include "core/world/orvexset.h"
#include "engine/base/kvstream.h"
#include "engine/model/lipsync.h"
#include "tools/lib/lipwriter.h"

namespace soundsettest {

// Checks playNamedSoundSetSound() against a fake gSoundSetAudio, so no real sound is needed. A
// test places CVoice characters, lists them in gOrvexSet where the crowd matters, makes the call
// and then reads the returned handle, the takes logged in gFake.played or the fields on the
// character. Starting a take puts its handle in gFake.playing, and stopping it only removes it
// there, so a character can go on holding the handle of a take that has ended. The ambient voice
// ring, the active list and gFake are global, so SetUp() clears them before each test.
enum : int { kAmbient = 1, kAlert = 3, kHurt = 9, kDie = 11 };

struct SPlayed {
  std::string reference;
  bool positional;
};

// Every started voice plays until a test or a stop ends it; the listener stands at the origin.
struct SFakeAudio {
  std::set<uint32_t> playing;
  std::vector<SPlayed> played;
  uint32_t next = 64;
} gFake;

bool fakeIsPlaying(uint32_t h) { return gFake.playing.count(h) != 0; }
void fakeStop(uint32_t h) { gFake.playing.erase(h); }
// The first take of any family: "??" becomes "01", the volume is dropped.
void fakePick(char* out, const char* pattern) {
  std::string name(pattern);
  name = name.substr(0, name.find(" @"));
  name.replace(name.find("??"), 2, "01");
  snprintf(out, 64, "%s", name.c_str());
}
// Squared, with the listener at the origin: a voice at x = 51 gives 2601, just over the 2500 of 50
// units.
float fakeDistanceSq(const CVector& p) { return p.x * p.x + p.y * p.y + p.z * p.z; }
uint32_t fakePlay(CCharacter*, const char* reference, bool positional) {
  gFake.played.push_back({reference, positional});
  gFake.playing.insert(gFake.next);
  return gFake.next++;
}

class CVoice : public CCharacter {
 public:
  SActorType* getActorType() override { return &actortest::gBeastType; }
  // The same answer for everyone makes each listed voice an ally in the crowd check.
  int getRelationTo(COrvexActor*) override { return 100; }
};

class SoundSets : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gSoundSetAudio;
    gSoundSetAudio = {fakeIsPlaying, fakeStop, fakePick, fakeDistanceSq, fakePlay};
    gFake = SFakeAudio();
    resetAmbientVoiceRing();
    gOrvexSet.activeActorCount = 0;
    gOrvexSet.activeActors[0] = nullptr;
  }
  void TearDown() override {
    gSoundSetAudio = saved;
    resetAmbientVoiceRing();
    gOrvexSet.activeActorCount = 0;
    gOrvexSet.activeActors[0] = nullptr;
  }
  // Writes the list both as a count and with a null after the last entry. It holds bare pointers,
  // so the voices must live as long as the list is used.
  void listActive(std::vector<CVoice*> voices) {
    gOrvexSet.activeActorCount = 0;
    for (CVoice* v : voices) gOrvexSet.activeActors[gOrvexSet.activeActorCount++] = v;
    gOrvexSet.activeActors[gOrvexSet.activeActorCount] = nullptr;
  }
  SSoundSetAudio saved;
};

// The Part's edge cases, one row each: a set-up, then one call, then what was played.
TEST_F(SoundSets, WhoMaySpeakNow) {
  struct SCase {
    const char* what;
    void (*arrange)(CVoice* c, std::vector<CVoice*>& others);
    const char* base;
    int kind;
    bool plays;
  };
  const SCase cases[] = {
      {"chatter beyond 50 units", [](CVoice* c, std::vector<CVoice*>&) { c->position = CVector(51, 0, 0); },
       "ene_beast", kAmbient, false},
      {"a cry beyond 50 units", [](CVoice* c, std::vector<CVoice*>&) { c->position = CVector(51, 0, 0); },
       "ene_beast", kHurt, true},
      {"die over four talking allies",
       [](CVoice*, std::vector<CVoice*>& others) {
         for (CVoice* o : others) o->ambientHandle = fakePlay(o, "x", true);
       },
       "ene_beast", kDie, false},
      {"die over four allies whose takes have ended",
       [](CVoice*, std::vector<CVoice*>& others) {
         for (CVoice* o : others) {
           // All three handle fields hold a nonzero but finished handle, so the row passes only if
           // the crowd check asks whether a take still plays.
           o->speechSound = o->soundSetHandle = o->ambientHandle = fakePlay(o, "x", true);
           fakeStop(o->ambientHandle);  // the take has ended; the handles stay
         }
       },
       "ene_beast", kDie, true},
      {"die over three talking allies",
       [](CVoice*, std::vector<CVoice*>& others) {
         for (size_t i = 0; i < 3; i++) others[i]->ambientHandle = fakePlay(others[i], "x", true);
       },
       "ene_beast", kDie, true},
      {"die over its own cry", [](CVoice* c, std::vector<CVoice*>&) { c->soundSetHandle = fakePlay(c, "x", true); },
       "ene_beast", kDie, true},
      {"hurt over its own cry",
       [](CVoice* c, std::vector<CVoice*>&) { c->soundSetHandle = fakePlay(c, "x", true); }, "ene_beast", kHurt,
       false},
      {"a kind without a word", [](CVoice*, std::vector<CVoice*>&) {}, "ene_beast", 25, false},
      {"ordinary while the speak timer runs", [](CVoice* c, std::vector<CVoice*>&) { c->speakTimer() = 3; },
       "ene_beast", kAlert, false},
  };
  for (const SCase& k : cases) {
    // Each row starts with an empty ring, log and active list, so that takes from one row cannot
    // silence the next.
    SetUp();
    CVoice c;
    strcpy(c.name, "speaker");
    std::vector<CVoice> crowd(4);
    std::vector<CVoice*> others;
    for (CVoice& o : crowd) {
      o.position = CVector(1, 0, 1);
      others.push_back(&o);
    }
    listActive({&c, others[0], others[1], others[2], others[3]});
    k.arrange(&c, others);
    // Counted after arrange(), which may itself start takes through fakePlay() that must not pass
    // for the speaker's.
    const size_t before = gFake.played.size();
    const uint32_t h = playNamedSoundSetSound(&c, k.base, k.kind);
    EXPECT_EQ(gFake.played.size() > before, k.plays) << k.what;
    EXPECT_EQ(h != 0, k.plays) << k.what;
    TearDown();
  }
}

TEST_F(SoundSets, TakeNameAndPositionByKind) {
  CVoice c;
  c.soundSetLetter = 'b';
  playNamedSoundSetSound(&c, "ene_beast", kHurt);
  ASSERT_EQ(gFake.played.size(), 1u);
  EXPECT_EQ(gFake.played[0].reference, "ene_beast-hurt-b-01.wav @ 6");
  EXPECT_TRUE(gFake.played[0].positional);
  EXPECT_EQ(c.soundSetHandle, c.speechSound);
  EXPECT_EQ(c.speakTimer(), 0.0f);  // urgent takes set no speak timer
  CVoice d;
  playNamedSoundSetSound(&d, "ene_beast", kDie);
  EXPECT_EQ(gFake.played.back().reference, "ene_beast-die-a-01.wav @ 6");
  EXPECT_FALSE(gFake.played.back().positional);
  EXPECT_EQ(playNamedSoundSetSound(&d, nullptr, kDie), 0u);
}

// A take whose track came with the level's packages moves the mouth; one without leaves it.
TEST_F(SoundSets, EveryKindOfTakeCarriesItsLipSyncTrack) {
  resetLipSyncCache();
  for (const char* take : {"sound\\ene_beast-hurt-a-01.wav", "sound\\ene_beast-ambient-a-01.wav",
                           "sound\\ene_beast-alert-a-01.wav"}) {
    std::vector<uint8_t> bytes = tools::buildLip({3, 7});
    CInStreamMemory in(bytes.data(), int(bytes.size()));
    packageHandler__lip(0, take, &in);
  }
  for (int kind : {kHurt, kAmbient, kAlert}) {
    CVoice c;
    ASSERT_NE(playNamedSoundSetSound(&c, "ene_beast", kind), 0u) << kind;
    EXPECT_NE(c.lipSync, nullptr) << kind;
    EXPECT_EQ(c.lipSyncTime, 0.0f) << kind;
  }
  CVoice mute;
  ASSERT_NE(playNamedSoundSetSound(&mute, "ene_crab", kHurt), 0u);
  EXPECT_EQ(mute.lipSync, nullptr);
  resetLipSyncCache();
}

TEST_F(SoundSets, AnOrdinaryTakeKeepsTheCharacterQuietForFiveToTenSeconds) {
  CVoice c;
  ASSERT_NE(playNamedSoundSetSound(&c, "ene_crab", kAlert), 0u);
  EXPECT_GE(c.speakTimer(), 5.0f);
  EXPECT_LE(c.speakTimer(), 10.0f);
  // Ends the first take, so the refusal below can come only from the speak timer.
  gFake.playing.clear();
  EXPECT_EQ(playNamedSoundSetSound(&c, "ene_crab", kAlert), 0u);
  c.speakTimer() = 0;
  EXPECT_NE(playNamedSoundSetSound(&c, "ene_crab", kAlert), 0u);
}

TEST_F(SoundSets, TheHerosCriesNeverCutItsSpeechACreaturesDo) {
  // The speech is a take of its own, apart from any cry; the hurt cry must leave it playing for
  // hero and stop it for ene_beast.
  for (const char* base : {"hero", "ene_beast"}) {
    CVoice c;
    c.speechSound = fakePlay(&c, "line", true);
    const uint32_t line = c.speechSound;
    playNamedSoundSetSound(&c, base, kHurt);
    EXPECT_EQ(fakeIsPlaying(line), strcmp(base, "hero") == 0) << base;
    gFake = SFakeAudio();
  }
  // A creature's cry does not cut a speech that is its own last cry.
  CVoice c;
  c.speechSound = c.soundSetHandle = fakePlay(&c, "cry", true);
  playNamedSoundSetSound(&c, "ene_beast", kDie);
  EXPECT_EQ(gFake.played.back().reference, "ene_beast-die-a-01.wav @ 6");
}

TEST_F(SoundSets, AFifthChatterTakesTheFarthestVoiceOnlyWhenItIsFarther) {
  CVoice voices[4];
  for (int i = 0; i < 4; i++) {
    // The four voices stand at 10, 11, 12 and 13 and fill the ambient budget. A fifth at 20 is
    // farther than all of them and is refused; one at 5 takes the place of the voice at 13.
    voices[i].position = CVector(10.0f + i, 0, 0);
    ASSERT_NE(playNamedSoundSetSound(&voices[i], "ene_beast", kAmbient), 0u) << i;
  }
  CVoice farther;
  farther.position = CVector(20, 0, 0);
  EXPECT_EQ(playNamedSoundSetSound(&farther, "ene_beast", kAmbient), 0u);
  CVoice nearer;
  nearer.position = CVector(5, 0, 0);
  EXPECT_NE(playNamedSoundSetSound(&nearer, "ene_beast", kAmbient), 0u);
  EXPECT_FALSE(fakeIsPlaying(voices[3].ambientHandle));  // the farthest, at 13, was replaced
  EXPECT_TRUE(fakeIsPlaying(voices[0].ambientHandle));
}

// The crowd is counted from the set's list as it stands within the frame: an ally the set drops
// and deletes no longer counts, and one listed afterwards counts at once.
TEST_F(SoundSets, TheCrowdFollowsTheSetsListWithinAFrame) {
  CVoice c;
  // Held by pointer so that one ally can be deleted on its own and the others keep their
  // addresses, which the active list stores, when the vector grows.
  std::vector<std::unique_ptr<CVoice>> crowd;
  const auto talkingAlly = [&] {
    crowd.push_back(std::make_unique<CVoice>());
    crowd.back()->position = CVector(1, 0, 1);
    crowd.back()->ambientHandle = fakePlay(crowd.back().get(), "x", true);
    return crowd.back().get();
  };
  for (int i = 0; i < 4; i++) talkingAlly();
  listActive({&c, crowd[0].get(), crowd[1].get(), crowd[2].get(), crowd[3].get()});
  EXPECT_EQ(playNamedSoundSetSound(&c, "ene_beast", kDie), 0u);

  // Unlisted before it is deleted, or the list would hold a dangling pointer. Three talking allies
  // remain, one below the limit, so the cry plays.
  gOrvexSet.removeSetActor(crowd[1].get());
  crowd[1].reset();
  EXPECT_NE(playNamedSoundSetSound(&c, "ene_beast", kDie), 0u);

  // The late ally brings the talkers back to four. The speaker's own cry is still playing too, but
  // a die take may sound over that, so the refusal comes from the crowd.
  CVoice* late = talkingAlly();
  gOrvexSet.activeActors[gOrvexSet.activeActorCount++] = late;
  gOrvexSet.activeActors[gOrvexSet.activeActorCount] = nullptr;
  EXPECT_EQ(playNamedSoundSetSound(&c, "ene_beast", kDie), 0u);
}

}  // namespace soundsettest
