// Speech lines through CScript::say and the commands that wait on them: how long a line lasts,
// who says it, what it shows and plays, and dbSay following the speaker's own speech.
#include "core/game/scriptspeech.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "core/characters/characterentry.h"
#include "core/game/game.h"
#include "scriptfixture.h"

namespace scriptspeechtest {

using namespace scripttest;

// Sample lengths by name; the names played, in order.
std::map<std::string, float> gLengths;
std::vector<std::string> gPlayed;
float fakeLength(const char* name) {
  auto it = gLengths.find(name);
  return it == gLengths.end() ? -1.0f : it->second;
}
uint32_t fakePlay(const void*, const char* name) {
  gPlayed.push_back(name);
  return 64;
}
void fakeStop(uint32_t) {}
uint32_t fakeSpeech(CCharacter*, const char* reference, bool) {
  gPlayed.push_back(reference);
  return 65;
}

class ScriptSpeech : public ScriptCommandTest {
 protected:
  void SetUp() override {
    ScriptCommandTest::SetUp();
    savedSound_ = gScriptSpeechSound;
    savedAudio_ = gSoundSetAudio;
    gScriptSpeechSound.sampleLength = fakeLength;
    gScriptSpeechSound.play = fakePlay;
    gSoundSetAudio.play = fakeSpeech;
    gSoundSetAudio.stop = fakeStop;
    gLengths = {{"line-01", 2.5f}, {"infected-01", 1.5f}};
    gPlayed.clear();
  }
  void TearDown() override {
    gScriptSpeechSound = savedSound_;
    gSoundSetAudio = savedAudio_;
    ScriptCommandTest::TearDown();
  }
  // One database record.
  void addRecord(const char* tag, const char* speaker, const char* sound, const char* text) {
    script.db = static_cast<SScriptRecord*>(calloc(1, sizeof(SScriptRecord)));
    script.dbCount = 1;
    snprintf(script.db[0].tag, kScriptTagSize, "%s", tag);
    snprintf(script.db[0].speaker, kScriptSpeakerSize, "%s", speaker);
    snprintf(script.db[0].soundName, kScriptSoundNameSize, "%s", sound);
    snprintf(script.db[0].text, kScriptTextSize, "%s", text);
  }

 private:
  SScriptSpeechSound savedSound_;
  SSoundSetAudio savedAudio_;
};

TEST_F(ScriptSpeech, LengthSpeakerSubtitleAndSound) {
  CStageCharacter* guard = addCharacter("guard");
  const std::string text25 = "Twenty-five characters!!";  // with the "." below
  struct Case {
    const char* speaker;
    const char* sound;
    std::string text;
    float override;
    int32_t lifeState;
    float duration;
    bool subtitle;
    const char* played;  // null: nothing
  } cases[] = {
      {"guard", "line-01", "Hello", 3.0f, 0, 3.0f, true, nullptr},
      {"guard", "4", "Hello", -1.0f, 0, 4.0f, true, nullptr},
      {"guard", "line-01", "Hello", -1.0f, 0, 2.5f, true, "line-01"},
      {"none", "line-01", "Hello", -1.0f, 0, 2.5f, true, "line-01"},
      {"guard", "unknown-07", text25 + ".", -1.0f, 0, 2.0f, true, "unknown-07"},
      {"guard", "infected-01", "Hello", -1.0f, 0, 1.5f, true, "infected-01"},
      {"guard", "line-01", "Hello", -1.0f, 1, 2.5f, true, "line-01"},  // dying: still speaks
      {"guard", "line-01", "Hello", -1.0f, 2, 0.0f, false, nullptr},   // dead: nothing
      {"nobody", "line-01", "Hello", -1.0f, 0, -1.0f, false, nullptr},
  };
  for (const Case& c : cases) {
    loadSource(&script, "end\n");
    script.sayTimeOverride = c.override;
    guard->lifeState = c.lifeState;
    gPlayed.clear();
    const float duration = script.say(c.speaker, c.sound, c.text.c_str(), true, false);
    EXPECT_NEAR(duration, c.duration, 1e-5f) << c.speaker << " " << c.sound;
    EXPECT_EQ(script.currentMessage == c.text, c.subtitle) << c.sound;
    if (c.subtitle) {
      EXPECT_NEAR(script.currentMessageTime, c.duration, 1e-5f);
    }
    EXPECT_EQ(gPlayed.size(), c.played ? 1u : 0u) << c.speaker << " " << c.sound;
    if (c.played && !gPlayed.empty()) {
      EXPECT_EQ(gPlayed[0], c.played);
    }
  }
  // The speaker keeps the subtitle the line set, its speech timer running for the line.
  guard->lifeState = 0;
  script.sayTimeOverride = -1.0f;
  EXPECT_EQ(script.say("guard", "line-01", "Hello", true, false), 2.5f);
  EXPECT_EQ(script.whoIsSpeaking, guard);
  EXPECT_EQ(guard->speechTime, 2.5f);
}

TEST_F(ScriptSpeech, DbSayEndsWithTheSpeakersSpeech) {
  CStageCharacter* guard = addCharacter("guard");
  gGame.dt = 0.25f;
  for (bool speaker : {true, false}) {
    loadSource(&script, "dbSay(greeting)\nflagOn(done)\nend\n");
    addRecord("greeting", speaker ? "guard" : "none", "line-01", "Hello there");
    gEventList.reset();
    int frames = 0;
    while (script.nextCmd == 0 && frames < 40) {
      script.update();
      frames++;
      // The guard stops talking a second in.
      if (speaker && frames == 1) guard->speechTime = 0.75f;
      if (speaker && frames > 1) guard->speechTime = std::max(0.0f, guard->speechTime - gGame.dt);
    }
    EXPECT_EQ(frames, speaker ? 4 : 10) << speaker;
    if (speaker) {
      EXPECT_STREQ(script.currentMessage, "");  // gone with the speaker
    }
  }
  // With the override the line is timed by it, not by a speaker that was given no sound.
  loadSource(&script, "dbSay(greeting)\nend\n");
  addRecord("greeting", "guard", "line-01", "Hello there");
  script.sayTimeOverride = 3.0f;
  guard->speechTime = 0.0f;
  int frames = 0;
  for (; script.nextCmd == 0 && frames < 40; frames++) script.update();
  EXPECT_EQ(frames, 12);

  // A tag the database lacks is the hero's line, its tag as the sound and a placeholder text.
  CStageCharacter* hero = addCharacter("hero");
  gHeroes.heroes[0] = hero;
  gHeroes.count = 1;
  loadSource(&script, "dbStartSay(missing_tag)\nend\n");
  gPlayed.clear();
  ASSERT_EQ(runLine(&script, SCRIPT_RUN), 1) << gScriptStepContext.errorText;
  EXPECT_STREQ(script.currentMessage, "[Can't find missing_tag in database]");
  EXPECT_EQ(script.whoIsSpeaking, hero);
  EXPECT_EQ(gPlayed, (std::vector<std::string>{"missing_tag"}));
}

TEST_F(ScriptSpeech, TextCommands) {
  loadSource(&script,
             "display(Hold on)\ndbTimedDisplay(note, 0.5, 9)\ntimedDisplay(4, the rest)\n"
             "setSayTimeOverride( 3 )\nsetSayTimeOverride()\nend\n");
  addRecord("note", "none", "note", "Twenty characters!!!");
  ASSERT_EQ(runLine(&script, SCRIPT_RUN), 1);
  EXPECT_STREQ(script.currentMessage, "Hold on");
  EXPECT_EQ(script.currentMessageTime, -1.0f);
  ASSERT_EQ(runLine(&script, SCRIPT_RUN), 1) << gScriptStepContext.errorText;
  EXPECT_STREQ(gGame.messageText, "Twenty characters!!!");
  EXPECT_NEAR(gGame.messageTime, 2.0f, 1e-5f);
  ASSERT_EQ(runLine(&script, SCRIPT_RUN), 1) << gScriptStepContext.errorText;
  EXPECT_STREQ(gGame.messageText, "Hold on");
  EXPECT_NEAR(gGame.messageTime, 4.0f, 1e-5f);
  ASSERT_EQ(runLine(&script, SCRIPT_RUN), 1) << gScriptStepContext.errorText;
  EXPECT_EQ(script.sayTimeOverride, 3.0f);
  ASSERT_EQ(runLine(&script, SCRIPT_RUN), 1) << gScriptStepContext.errorText;
  EXPECT_EQ(script.sayTimeOverride, -1.0f);

  EXPECT_EQ(runFirstLine(&script, "setSpeaker(ghost)\nend\n", SCRIPT_RUN), -1);
  EXPECT_STREQ(gScriptStepContext.errorText, "Actor \"ghost\" does not exist.");
  // A number for the sound: the line waits that long, its text may hold commas.
  EXPECT_EQ(runFirstLine(&script, "say(none, 4, Hi, there)\nend\n", SCRIPT_RUN), 0);
  EXPECT_STREQ(script.currentMessage, "Hi, there");
  EXPECT_NEAR(script.cmdTimer, 3.0f, 1e-5f);  // a second of the budget spent
  EXPECT_EQ(runFirstLine(&script, "say(guard line-01 Hello)\nend\n", SCRIPT_RUN), -1);
  EXPECT_STREQ(gScriptStepContext.errorText, "Error parsing speaker and wav arguments");
  gGame.displayMessage(nullptr, 0.0f);
}

}  // namespace scriptspeechtest
