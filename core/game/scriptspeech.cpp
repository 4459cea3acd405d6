/*
 * Runs the script statements that speak, show text or set how speech behaves. The speaking ones
 * fill an SLine, from their own argument or by tag from the script's database, and pass it to
 * CScript::say, which works out the duration, finds the speaker, sets the subtitle and starts the
 * sound. waitForLine then holds the script on the statement until the time is over, while
 * startLine lets it go on at once; cmdTimer and whoIsSpeaking carry a waiting line from one run to
 * the next. In the check pass arguments are read and actors looked up, but nothing is shown or
 * played.
 */
#include "core/game/scriptspeech.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "core/characters/characterentry.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/game/script.h"
#include "core/game/scriptargs.h"
#include "core/game/scriptscan.h"
#include "core/sound/sound.h"
#include "core/state/actortype.h"
#include "core/characters/character.h"
#include "engine/base/fatal.h"
#include "engine/model/lipsync.h"
#include "engine/sound/sndmain.h"

namespace scriptspeech {

constexpr int kSpeechVolumeChannel = 2;
constexpr float kSecondsPerCharacter = 0.04f;
constexpr float kDisplaySecondsPerCharacter = 0.05f;

float sampleLength(const char* name) { return gSound.getSampleLength(name); }
uint32_t playSound(const void* owner, const char* name) { return gSound.playSfx(owner, name); }

// The speaker, sound and text of a line: from the line itself or a database record.
struct SLine {
  char speaker[kScriptSpeakerSize];
  char sound[kScriptSoundNameSize];
  char text[kScriptTextSize];
};

// A tag in parentheses: "(%[^)])%n", trimmed, at most 59 characters.
bool readTag(CScriptField& tag, const char* message) {
  if (!scanAtCursor("(%[^)])%n", tag.scan()) || !tag.trimmedFits(kScriptTagSize - 1))
    return failScriptLine("%s", message);
  return true;
}

// A missing tag is said by the hero, with the tag as the sound's name.
void lookUpLine(const CScript& script, const char* tag, SLine* line) {
  // The lookup can't fail: an unknown tag still gives a full line, whose subtitle names the tag,
  // so the statement carries on.
  int record = script.findTextTag(tag);
  if (record >= 0) {
    const SScriptRecord& r = script.db[record];
    snprintf(line->speaker, sizeof line->speaker, "%s", r.speaker);
    snprintf(line->sound, sizeof line->sound, "%s", r.soundName);
    snprintf(line->text, sizeof line->text, "%s", r.text);
    return;
  }
  snprintf(line->speaker, sizeof line->speaker, "%s", "$");
  snprintf(line->sound, sizeof line->sound, "%s", tag);
  snprintf(line->text, sizeof line->text, "[Can't find %s in database]", tag);
}

// say and startSay: "(speaker, sound, text)", the text being the rest (it may hold commas).
bool readSayArguments(SLine* line) {
  char argument[500];
  if (const char* error = readScriptArgument(argument, sizeof argument)) return failScriptLine("%s", error);
  CScriptField speaker(argument), sound(argument);
  int used = -1;
  // For "$, hello, Well, come in" the speaker is "$", the sound "hello" and used points at "Well,
  // come in". used stays -1 unless both commas are found.
  scanFormatted(argument, "%[^,], %[^,], %n", speaker.scan(), sound.scan(), &used);
  if (used < 0 || !speaker.trimmedFits(kScriptSpeakerSize - 1) || !sound.trimmedFits(kScriptSoundNameSize - 1))
    return failScriptLine("Error parsing speaker and wav arguments");
  snprintf(line->speaker, sizeof line->speaker, "%s", speaker.get());
  snprintf(line->sound, sizeof line->sound, "%s", sound.get());
  snprintf(line->text, sizeof line->text, "%s", argument + used);
  return true;
}

// Whether the line's length comes from its sample, which is then played: no override is set and
// the sound's name does not read as a number (*number receives it when it does).
bool linePlaysSound(const CScript& script, const char* soundName, float* number) {
  // With an override set the name is not scanned and number keeps the caller's value, so callers
  // set it to 0 first.
  return script.sayTimeOverride < 0.0f && scanFormatted(soundName, "%f", number) != 1;
}

// The waiting lines: the first run says it, later runs count its time down (dbSay follows the
// speaker's own speech time while it speaks).
bool waitForLine(CScript& script, const SLine& line, bool followSpeaker) {
  SScriptStepContext& context = gScriptStepContext;
  // A negative cmdTimer marks the first run; storing the duration, zero or more, keeps later runs
  // from saying the line again.
  if (script.cmdTimer < 0.0f) {
    float duration = script.say(line.speaker, line.sound, line.text, true, false);
    if (duration < 0.0f) return false;
    script.cmdTimer = duration;
  }
  if (!isScriptRunMode()) return true;
  // Only a speaker that was given the line's sound has a speech time to follow; a line timed by
  // the override or by a number lasts its own time.
  CCharacter* speaker = script.whoIsSpeaking;
  float number = 0.0f;
  // Copying speechTime in on each run keeps the wait in step with the voice rather than with the
  // length first worked out. One that has run out becomes 0, which lets processTimer finish at
  // once.
  if (followSpeaker && speaker && speaker->createStatus == CREATE_ACTIVE && linePlaysSound(script, line.sound, &number))
    script.cmdTimer = speaker->speechTime > 0.0f ? speaker->speechTime : 0.0f;
  context.stepResult = script.processTimer(script.cmdTimer, &context.timeLeft);
  if (context.stepResult == 1) script.releaseActor(script.whoIsSpeaking);
  return true;
}

// cmdTimer is left alone, so the script goes on to its next line while this one is heard. A
// negative duration is say's failure mark.
bool startLine(CScript& script, const SLine& line, bool subtitle, bool positional) {
  return script.say(line.speaker, line.sound, line.text, subtitle, positional) >= 0.0f;
}

}  // namespace scriptspeech

SScriptSpeechSound::SScriptSpeechSound() : sampleLength(scriptspeech::sampleLength), play(scriptspeech::playSound) {}
SScriptSpeechSound gScriptSpeechSound;

// Returns the line's length in seconds, or -1 when the speaker can't be found and that is not
// tolerated. The check pass still looks up sample length, lip sync and speaker, but leaves before
// the subtitle and the sound.
float CScript::say(const char* speakerName, const char* soundName, const char* subtitleText, bool showSubtitle,
                   bool positional) {
  using namespace scriptspeech;
  const bool check = !isScriptRunMode();
  float duration = 0.0f;
  bool playsSound = false;
  float number = 0.0f;
  if (linePlaysSound(*this, soundName, &number)) {
    playsSound = true;
    duration = gScriptSpeechSound.sampleLength(soundName);
    // Without a known length it is estimated from the subtitle: 50 characters give 0.04 * 50 + 1 =
    // 3 seconds.
    if (duration < 0.0f) duration = kSecondsPerCharacter * float(strlen(subtitleText)) + 1.0f;
  } else {
    // The override wins over a number given as the sound's name; with no override, a sound of
    // "2.5" gives a silent line of 2.5 seconds.
    duration = sayTimeOverride >= 0.0f ? sayTimeOverride : number;
  }
  CLipSyncData* lipSync = nullptr;
  if (playsSound) {
    lipSync = getLipSyncData(soundName, check);
    // Missing data is only logged, and the line goes on with a null lipSync. The check pass says
    // nothing for "none", which has no character whose lips could move.
    if (!lipSync && check && strcasecmp(speakerName, "none") != 0)
      debugPrintf("SCRIPT: **WARNING** No lip sync data for '%s'\n", soundName);
    else if (!lipSync && !check)
      debugPrintf("SCRIPT: **WARNING** Lip sync data for '%s' is missing or not cached\n", soundName);
  }

  CCharacter* speaker = nullptr;
  if (!strcasecmp(speakerName, "none")) {
    whoIsSpeaking = nullptr;
    positional = false;
  } else {
    speaker = static_cast<CCharacter*>(findCommandActor(speakerName, "CCharacter"));
    // Zero rather than -1 lets the statement pass when the missing actor is tolerated.
    if (!speaker) return gScriptStepContext.lookupTolerated ? 0.0f : -1.0f;
    // Such a speaker says nothing: no subtitle appears, and the zero length means a waiting line
    // is over in the same step.
    if (speaker->getLifeState() > 1) {
      whoIsSpeaking = nullptr;
      return 0.0f;
    }
    whoIsSpeaking = speaker;
  }
  if (check) return duration;

  if (showSubtitle) {
    snprintf(currentMessage, sizeof currentMessage, "%s", subtitleText);
    currentMessageTime = duration;
  }
  if (playsSound) {
    // The pushed options confine the channel choice to this line's sound, so the pop has to follow
    // on both branches.
    pushSfxOptions();
    setNextSfxChannel(kSpeechVolumeChannel);
    if (speaker) {
      // The speaker's own speech reset must not take the new subtitle with it.
      CCharacter* saved = whoIsSpeaking;
      whoIsSpeaking = nullptr;
      playSpeech(speaker, soundName, duration, lipSync, positional);
      whoIsSpeaking = saved;
    } else {
      gScriptSpeechSound.play(this, soundName);
    }
    popSfxOptions();
  }
  return duration;
}

bool runScriptSay(CScript& script, int) {
  using namespace scriptspeech;
  SLine line;
  if (!readSayArguments(&line)) return false;
  return waitForLine(script, line, false);
}

bool runScriptStartSay(CScript& script, int) {
  using namespace scriptspeech;
  SLine line;
  if (!readSayArguments(&line)) return false;
  return startLine(script, line, true, false);
}

bool runScriptDbSay(CScript& script, int) {
  using namespace scriptspeech;
  CScriptField tag;
  if (!readTag(tag, "Error parsing dbSay arguments")) return false;
  SLine line;
  lookUpLine(script, tag.get(), &line);
  return waitForLine(script, line, true);
}

bool runScriptDbStartSay(CScript& script, int) {
  using namespace scriptspeech;
  CScriptField tag;
  if (!readTag(tag, "Error parsing dbSay arguments")) return false;
  SLine line;
  lookUpLine(script, tag.get(), &line);
  return startLine(script, line, true, false);
}

bool runScriptDbConversation(CScript& script, int) {
  using namespace scriptspeech;
  CScriptField tag;
  if (!readTag(tag, "Error parsing dbConversation arguments")) return false;
  SLine line;
  lookUpLine(script, tag.get(), &line);
  // No subtitle here, and the voice is positional: the reverse of dbStartSay.
  return startLine(script, line, false, true);
}

bool runScriptDbTimedDisplay(CScript& script, int) {
  using namespace scriptspeech;
  CScriptField tag;
  // Stops at a comma as well as at a parenthesis, so the cursor still shows whether the optional
  // numbers follow.
  if (!scanAtCursor("(%[^,)]%n", tag.scan()) || !tag.trimmedFits(kScriptTagSize - 1))
    return failScriptLine("Error parsing dbTimedDisplay dbString");
  // The height and the third number are read and checked; the message is always drawn at the
  // game's one place, for a time that follows the text's length.
  float vertPct = 1.0f, timeAmount = 0.0f;
  if (peekScriptCharacter() == ',') {
    if (!scanAtCursor(" ,%f%n", &vertPct)) return failScriptLine("Error parsing dbTimedDisplay vertPct");
  } else {
    takeClosingParen();
  }
  if (peekScriptCharacter() == ',') {
    if (!scanAtCursor(" ,%f)%n", &timeAmount)) return failScriptLine("Error parsing dbTimedDisplay timeAmount");
  } else {
    // After "(intro, 0.5)" this takes the parenthesis. After "(intro)" the branch above has
    // already taken it, so nothing is left to take and the result is ignored.
    takeClosingParen();
  }
  if (!isScriptRunMode()) return true;
  char text[kScriptTextSize];
  int record = script.findTextTag(tag.get());
  if (record >= 0)
    snprintf(text, sizeof text, "%s", script.db[record].text);
  else
    snprintf(text, sizeof text, "[Can't find %s in database]", tag.get());
  // A text of 60 characters stays for 0.05 * 60 + 1 = 4 seconds.
  gGame.displayMessage(text, kDisplaySecondsPerCharacter * float(strlen(text)) + 1.0f);
  return true;
}

bool runScriptDisplay(CScript& script, int) {
  char text[256];
  if (const char* error = readScriptArgument(text, sizeof text))
    return failScriptLine("Error parsing message text on display statament: %s", error);
  if (isScriptRunMode()) {
    snprintf(script.currentMessage, sizeof script.currentMessage, "%s", text);
    // display gives no length, so -1 stands where say puts its duration.
    script.currentMessageTime = -1.0f;
  }
  return true;
}

bool runScriptTimedDisplay(CScript& script, int) {
  char argument[300];
  if (const char* error = readScriptArgument(argument, sizeof argument)) return failScriptLine("%s", error);
  float seconds = 0.0f;
  int used = -1;
  scanFormatted(argument, "%f,%n", &seconds, &used);
  if (used < 0) return failScriptLine("Error parsing time value");
  if (isScriptRunMode()) gGame.displayMessage(script.currentMessage, seconds);
  return true;
}

bool runScriptSetSpeaker(CScript& script, int) {
  char name[100];
  if (const char* error = readScriptArgument(name, sizeof name)) return failScriptLine("%s", error);
  CCharacter* speaker = nullptr;
  // An empty name clears the speaker, while a missing actor that is tolerated leaves the present
  // speaker in place.
  if (name[0]) {
    speaker = static_cast<CCharacter*>(findCommandActor(name, "CCharacter"));
    if (!speaker && !gScriptStepContext.lookupTolerated) return false;
    if (!speaker) return true;
  }
  if (isScriptRunMode()) script.whoIsSpeaking = speaker;
  return true;
}

bool runScriptShutUp(CScript&, int) {
  char name[100];
  if (const char* error = readScriptArgument(name, sizeof name)) return failScriptLine("%s", error);
  auto* character = static_cast<CCharacter*>(findCommandActor(name, "CCharacter"));
  if (!character) return gScriptStepContext.lookupTolerated;
  if (isScriptRunMode()) stopSpeech(character);
  return true;
}

bool runScriptSetSayTimeOverride(CScript& script, int) {
  const char* const message = "Error parsing setSayTimeOverride parameters.";
  if (!scanAtCursor(" (%n")) return failScriptLine("%s", message);
  float seconds = -1.0f;
  // An empty "()" leaves seconds at -1, which turns the override off; "(2.5)" makes later lines
  // last 2.5 seconds without playing their samples.
  if (!takeClosingParen() && !scanAtCursor(" %f )%n", &seconds)) return failScriptLine("%s", message);
  if (isScriptRunMode()) script.sayTimeOverride = seconds;
  return true;
}

bool runScriptSetMissionDescription(CScript& script, int) {
  using namespace scriptspeech;
  CScriptField tag;
  if (!readTag(tag, "Error parsing setMissionDescription arguments")) return false;
  if (!isScriptRunMode()) return true;
  int record = script.findTextTag(tag.get());
  // An unknown tag falls back to the mission's rootName, and the precision below cuts a text too
  // long for the buffer.
  const char* text = record >= 0 ? script.db[record].text : gMission.rootName;
  snprintf(gMission.description, sizeof gMission.description, "%.*s", int(sizeof gMission.description) - 1, text);
  return true;
}
