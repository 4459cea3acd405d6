// The mission script: the compiled lines of a mission's .scb file, the localized text database
// that its speech and display commands look their texts up in, the objective list that the event
// list edits, and the run state that the interpreter (scriptstep.h) advances. One object, gScript.
#pragma once

#include <cstdint>

class CInStream;
class COutStream;
class COrvexActor;
class CCharacter;

constexpr int kScriptVersion = 1;
constexpr int kScriptStateVersion = 7;  // the run state's text
constexpr int kMaxObjectives = 8;
constexpr int kScriptTagSize = 60;         // tags: at most 59 characters
constexpr int kScriptSoundNameSize = 64;   // a tag of 59 characters and ".wav"
constexpr int kScriptSpeakerSize = 32;
constexpr int kScriptTextSize = 400;
constexpr int kMaxScriptMenuItems = 4;
constexpr int kScriptMenuActionSize = 32;
constexpr int kMaxScriptCalls = 8;
constexpr int kScriptMessageSize = 1024;

// runState values.
enum EScriptRunState : int32_t { SCRIPT_RUNNING = 0, SCRIPT_SINGLE_STEP = 1, SCRIPT_STOPPED = 2 };

struct SScriptLine {
  int32_t lineNumber;  // in the source, for messages
  char* text;          // inside CScript::text
  int32_t jumpTarget;  // cached by if, else, goto and gosub; 0 until computed
};

struct SScriptRecord {
  char tag[kScriptTagSize];              // file-name part only
  char soundName[kScriptSoundNameSize];  // the tag with .wav or .mp3 when that sound exists
  char speaker[kScriptSpeakerSize];      // an actor name, may be empty
  char text[kScriptTextSize];
};

class CScript {
 public:
  CScript();
  ~CScript();
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // Replaces the script with <name>.scb from the world folder and its database; a missing .scb
  // leaves an empty script. Returns 1.
  int load(const char* name);
  // Reads a .scb from an open stream; every format error is fatal.
  void loadBinary(CInStream* stream);
  // Reads world\<language>\<fileName>, falling back to English; none leaves it empty.
  void dbLoad(const char* fileName);
  int findTextTag(const char* tag) const;
  void getDbText(const char* tag, char* buffer, int size) const;
  void freeMemory();
  // Back to the first line, with nothing shown, said or waited for; lines and database stay.
  void reset();
  // Runs the lines between the labels initSection and initSectionEnd; returns nextCmd, 0 for an
  // empty script, -1 when there is no init section.
  int runInitSection();

  void addObjective(const char* tag);
  void removeObjective(const char* tag);
  int findObjective(const char* tag) const;

  // The run state as text: the line to run, the subtitle, the timed command, the speaker, the call
  // stack and the game's cinematic switches, with a CRC-32 of the line texts. Reading refuses a
  // damaged text (the debug log says why) and changes nothing then; a CRC of other lines only
  // brings up a warning box. Nothing in play saves or restores it.
  void saveState(COutStream* stream) const;
  bool loadState(CInStream* stream);
  uint32_t getLinesCrc() const;

  // A speaker whose speech ended: when it speaks the current line, the subtitle goes too.
  void releaseActor(const COrvexActor* actor);

  // The interpreter (scriptstep.cpp, scriptflow.cpp).
  int findLabel(const char* name) const;
  // Runs the line at nextCmd with the budget in seconds, writing back what is left: 1 go on,
  // 0 stay on the line (or yield) for this frame, -1 the line failed (errorText says why).
  int step(float* budget);
  // The frame's run: lines until one waits, the budget is spent, the script stops or ends.
  void update();
  // A timed command's clock: 1 when the seconds have run out within the budget.
  int processTimer(float seconds, float* budget);
  // The first line after the statement that starts at index; -1 when the script ends first.
  int skipStatement(int index, bool allowElse);
  // The check pass, then the controller icons.
  void cache();
  // Every line once, in order, in check mode: the commands' check-mode work (lip-sync caching).
  void syntaxCheck();
  // Runs on from the skip label until the cinematic bars are off; 0 when no label is set.
  int skipCinematic();
  void stopSpeaker();
  // The script menu back to closed and empty.
  void menuReset();

  // Says a line (scriptspeech.cpp): works out its length, sets the subtitle, resolves the speaker
  // ("none" for no one) and starts the sound. The line's seconds; -1 when the speaker cannot be
  // resolved (errorText says why); 0 when the lookup is tolerated or the speaker is dead. In the
  // check pass only the length and the lip-sync cache.
  float say(const char* speakerName, const char* soundName, const char* subtitleText, bool showSubtitle,
            bool positional);

  // The cinematic layer (scriptdraw.cpp).
  void draw();
  int32_t getLetterboxHeight();

  int32_t ended;
  CCharacter* whoIsSpeaking;
  int32_t runState;
  int32_t dbCount;
  SScriptRecord* db;
  int32_t objectiveCount;
  char objectives[kMaxObjectives][kScriptTagSize];
  bool menuActive;
  int32_t menuItemCount;
  int32_t menuSelection;
  char menuItemTags[kMaxScriptMenuItems][kScriptTagSize];
  char menuItemActions[kMaxScriptMenuItems][kScriptMenuActionSize];
  int32_t lineCount;
  SScriptLine* lines;
  int32_t nextCmd;
  float cmdTimer;
  float currentMessageTime;
  char currentMessage[kScriptMessageSize];
  float sayTimeOverride;
  int32_t skipLabel;
  int32_t callStackCount;
  int32_t callStack[kMaxScriptCalls];
  char* text;
  float fadeTarget[4];
  float fadeColour[4];
  float fadeTime;

 private:
  // reset, less what reaches outside the object (the game's flags, the level's ambience).
  void resetOwnState();
  int skipStatementNested(int index, bool allowElse, int level);
};

extern CScript* gScript;
// The .scb file the script was last loaded from, empty when none was found; main thread only.
const char* scriptFileName();
// The cinematic bars, stepped by the script's drawing and cleared by its reset on the game
// thread; not thread-safe.
struct SLetterbox {
  float blackT = 0.0f;  // how far the bars have closed, 0..1
  // The last bar mode other than none, so bars sliding out keep their shape.
  int32_t lastMode = 0;
};
extern SLetterbox gLetterbox;
