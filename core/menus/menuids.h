// The menus' two kinds of number: the screens (EMenuId) and the action codes the items carry
// (EMenuAction). Both keep their numbers, which the event log prints and the screens' tables
// are written in; a raw number is not taken where either is meant. Plain constants, safe to read
// from any thread.
#pragma once

#include <cstdint>

// The menu screens by id. An id without a screen of its own (6, 7, 9, 12, 40, 45 to 49, any other
// number) is built as the warning popup.
enum class EMenuId : int32_t {
  kNone = 0,  // no menu: the game runs
  kTitle = 1,
  kSideList = 2,
  kFileOptions = 3,
  kNewGameConfirm = 4,
  kDifficulty = 5,
  kLoadList = 8,
  kSaveList = 10,
  kSaveComplete = 11,
  kStorageList = 12,
  kSaveConfirm = 13,
  kQuickSavePrompt = 14,
  kAreaSavePrompt = 15,
  kSaveSlots = 16,
  kSlotList = 17,
  kEmptySlots = 18,
  kControllerLost = 19,
  kPause = 20,
  kQuitConfirm = 21,
  kLoadConfirm = 22,
  kRestartConfirm = 23,
  kOverwriteConfirm = 24,
  kGameOver = 25,
  kOptions = 26,
  kControls = 27,
  kKeyCapture = 28,
  kAxisCapture = 29,
  kButtonCapture = 30,
  kSoundOptions = 31,
  kSoundDevices = 32,
  kDisplayOptions = 33,
  kKeyboardControls = 34,
  kPadControls = 35,
  kCalibrate = 36,
  kCentreStick = 37,
  kMessage = 38,
  kMessageLine = 39,
  kUnusedWarning = 40,
  kCheatList = 41,
  kDeveloperLabels = 42,
  kDeveloperVariables = 43,
  kHelpTopics = 44,
  kHelp = 45,
  kStorageCheck = 47,
  kLevelMap = 50,
  kFrontEndMap = 51,
  kMain = 52,
  kPlaceholder = 53,
  kSparePlaceholder = 54,
  kLevelSelect = 55,
  kNextMission = 56,
  kQuickSaved = 57,
  kLoadDone = 58,
  kQuickSaveWarning = 59,
  kQuickLoadWarning = 60,
  kControlScheme = 61,
  kInitialOptions = 62,
  kLevelScore = 63,
  kMissionComplete = 64,
  kCheatResult = 65,
  kCheats = 66,
  kQuitPrompt = 67,
  kDemoMenu = 68,
};

// The action codes, 0 to kMenuActionCodes - 1: what activating an item does (the rows are in
// menuactions*.cpp). Codes inside a block (the captures, the sound devices, the save slots) are
// the block's first plus an index: see menuActionAt and menuActionIndex.
enum class EMenuAction : int32_t {
  kNone = 0,
  kBack = 1,  // Enter acts as back
  kNewGame = 2,
  kFileOptionsAgain = 5,
  kVeryEasy = 6,  // the five difficulties, 6..10
  kEasy = 7,
  kNormal = 8,
  kHard = 9,
  kExtreme = 10,
  kSideMoveLeft = 11,  // the side list's rows, 11..21: they do nothing
  kSideMoveRight = 12,
  kSideJump = 13,
  kSideAction = 14,
  kSideFire = 15,
  kSideCycleWeapon = 16,
  kSideGameMenu = 18,
  kSideQuickSave = 19,
  kSideQuickLoad = 20,
  kSideScreenShot = 21,
  kPadStart = 23,
  kLoadGame = 24,
  kLoadOver = 25,
  kSaveOver = 26,
  kQuickLoadWarning = 27,
  kRestart = 28,
  kRestartConfirm = 29,
  kExitLevel = 30,
  kLeaveLevel = 31,
  kSaveConfirm = 32,
  kSaveAtStart = 33,
  kSaveList = 34,
  kQuickSaveWarning = 35,
  kOptions = 36,
  kUnusedWarning = 37,
  kCheats = 38,
  kEnterCheatCode = 39,
  kCheatEntry = 40,
  kLeaveCheats = 41,
  kTryAgain = 42,
  kCredits = 43,
  kSkipCinematic = 44,
  kResume = 45,
  kCustomizeKeys = 46,
  kCustomizePad = 47,
  kControlOptions = 48,
  kControlDevice = 49,
  kLookStyle = 50,
  kAutoCentrePitch = 52,
  kRestoreDefaultControls = 53,
  kCaptureBack = 54,
  kFirstKeyCapture = 55,  // 55..83: the key of control action code - 55
  kLastKeyCapture = 83,
  kFirstButtonCapture = 84,  // 84..112: the pad button of control action code - 84
  kLastButtonCapture = 112,
  kFirstAxisCapture = 113,  // 113..120: the pad axis of axis binding code - 113
  kLastAxisCapture = 120,
  kTurnSpeed = 121,
  kLookSpeed = 122,
  kCalibrate = 123,
  kCentreStick = 124,
  kTakeCentre = 125,
  kSoundOptions = 126,
  kMute = 127,
  kEffectsVolume = 128,
  kMusicVolume = 129,
  kDisplayOptions = 131,
  kBrightness = 132,
  kSelectSoundDevice = 133,
  kAcceleration = 134,
  kOutputBits = 135,
  kOutputRate = 136,
  kFirstSoundDevice = 137,  // 137..142: sound device code - 137
  kLastSoundDevice = 142,
  kHelp = 143,
  kClearScreen = 144,
  kHelpPicture = 145,       // the first help picture; the others are 147..155
  kFirstHelpPicture = 147,  // the second help picture
  kLastHelpPicture = 155,
  kNoSaves = 176,
  kFirstSaveSlot = 177,  // 177..182: a save list's row code - 177
  kLastSaveSlot = 182,
  kDebugMode = 183,
  kShowTriggers = 184,
  kShowDebugShapes = 185,
  kLetterboxMode = 186,
  kGodMode = 187,
  kTimeFactor = 188,
  kFreezeEnemies = 189,
  kRestoreHealth = 190,
  kBigHead = 191,
  kBigFeet = 192,
  kUnlimitedAmmo = 193,
  kUpgradeWeapons = 194,
  kAllWeapons = 195,
  kUnlockDoors = 196,
  kClearMap = 197,
  kOpenAllLevels = 198,
  kDebugView = 199,
  kDeveloper = 200,
  kDeveloperVariables = 201,
  kChangeVariable = 202,
  kSaveWarning = 203,
  kVibration = 204,
  kMap = 205,
  kNextMission = 206,
  kStartMission = 207,
  kPlaceholder = 208,
  kExit = 209,
  kStayInGame = 210,
  kFirstStorageDevice = 211,  // 211, 212: the storage device of the selected row
  kLastStorageDevice = 212,
  kFileOptions = 213,
  kEmptySlot = 214,
  kSlot = 215,
  kCopySave = 217,
  kDeleteSave = 218,
  kConfirmNewGame = 219,
  kQuickSave = 220,
  kContinueCheckpoint = 221,
  kScoreContinue = 222,
  kLevelSelect = 223,
  kPlayArea = 224,
  kLockedArea = 225,
  kFirstControlScheme = 226,  // 226..228: control scheme code - 226
  kLastControlScheme = 228,
  kSchemeToggle = 229,
  kOptionFlag = 230,
  kStartGame = 231,
  kAimSpeed = 232,
  kMissionComplete = 234,
  kPickMission = 233,
  kLeaveForTitle = 236,
  kDemoFirstArea = 243,
  kDemoLastArea = 244,
};

// One past the last action code: the action table's size. runMenuAction refuses a code from here
// up before it tries any row, push rows included; the tables check their codes against it when
// they are built, so a new code past the end stops the build until this is raised.
constexpr int32_t kMenuActionCodes = 245;

constexpr bool isMenuActionCode(EMenuAction code) { return int32_t(code) >= 0 && int32_t(code) < kMenuActionCodes; }

// The code `index` places after `first` (a capture, a device, a save slot).
constexpr EMenuAction menuActionAt(EMenuAction first, int32_t index) { return EMenuAction(int32_t(first) + index); }
// How far the code lies after `first`.
constexpr int32_t menuActionIndex(EMenuAction code, EMenuAction first) { return int32_t(code) - int32_t(first); }
constexpr bool isMenuActionIn(EMenuAction code, EMenuAction first, EMenuAction last) {
  return int32_t(code) >= int32_t(first) && int32_t(code) <= int32_t(last);
}
