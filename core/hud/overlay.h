// The in-game HUD: one object, `gOverlay`, drawn over the world in every frame of play. It holds
// the enemy health bars and the countdown to show; around it live the weapon record, the message
// list and the layout scale of the HUD's 640 x 480 design (kept 4:3 and centred on wide screens).
// The game calls startLevel, reset, cacheTextures, update and draw; the script and the characters
// add and remove bars and report hits; the powerups add messages.
#pragma once

#include <cstdint>

#include "core/state/chudtimer.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

class COrvexActor;
class CFont;
class CHUDMessageList;

constexpr int kMaxHealthBars = 3;
constexpr int kMaxInfoLines = 10;
constexpr int kInfoLineSize = 64;

class COverlay {
 public:
  // Start-up: no bars, no info lines, every message slot empty, the scale of the screen.
  COverlay();
  // Fields at their defaults only, for the global before start-up runs.
  struct SUnbuilt {};
  explicit COverlay(SUnbuilt) {}
  ~COverlay() {}

  // A level's play starts (or restarts): the map loads, messages and a pending countdown go.
  void startLevel();
  // The mission loaded, reset or freed: the enemy bars go without a sound or a score.
  void reset();
  // The HUD's pictures, models and material, and the white-out off.
  void cacheTextures();
  // Once a frame of play: ramps, the white-out's time, the messages, the bars' flashes.
  void update(float dt);
  // The whole HUD over the views, unfogged whatever the world left; `unused` is passed 0.
  void draw(int unused = 0);
  // draw's panels, cards, messages and white-out.
  void drawPanels();

  // Enemy health bars and the countdown.
  void addHealthBar(COrvexActor* actor, int style);
  void removeHealthBar(COrvexActor* actor);
  void flashHealthBar(COrvexActor* actor, float damage);
  void setDestructTimer(float seconds);
  // The actor is going: its bars and notices go, with no music or score call.
  void forgetActor(const COrvexActor* actor);

  // Messages; the list is passed as the first argument.
  static void addPowerupMessage(CHUDMessageList* list, int kind, const char* text, COrvexActor* source);
  static void removePowerupMessage(CHUDMessageList* list, int index);

  // Operations the game does not call.
  void setFontSizes();
  void addInfoLine(const char* text);
  void drawInfoLines();
  static void drawWhiteOut();
  // A world point in HUD pixels (absolute values) through the camera; `flag` changes nothing.
  static void worldToHud(const CVector& point, float* outX, float* outY, int flag);
  // A screen point at depth point.z back into view space of a width x height screen.
  static void screenToView(CVector* out, const CVector& point, float width, float height);

  // Text in the HUD's text colour, no shadow, with the drawing layer's alpha set to `alpha`:
  // centred in the medium font, then right-aligned, centred, centred on y and plain in the debug
  // font.
  void printCentredMedium(const char* text, int x, int y, float alpha);
  void printRight(const char* text, int x, int y, float alpha);
  void printCentred(const char* text, int x, int y, float alpha);
  void printCentredMiddle(const char* text, int x, int y, float alpha);
  void print(const char* text, int x, int y, float alpha);
  // Width in the debug font, truncated.
  int textWidth(const char* text);
  int getGlyphHeight() const { return glyphHeight; }
  int getGlyphWidth() const { return glyphWidth; }
  void setTextColour(int red, int green, int blue);
  void setTextBlack() { setTextColour(0, 0, 0); }
  void setTextWhite() { setTextColour(255, 255, 255); }
  void setTextRed() { setTextColour(255, 0, 0); }
  void setTextGreen() { setTextColour(0, 255, 0); }
  void setTextBlue() { setTextColour(0, 0, 255); }
  void setTextMagenta() { setTextColour(255, 0, 255); }
  void setTextCyan() { setTextColour(0, 255, 255); }
  // ARGB(255, textRed, textGreen, textBlue).
  uint32_t textColour() const;

  int32_t healthBarCount = 0;
  COrvexActor* healthBarActor[kMaxHealthBars] = {};
  STextureRef healthBarIcon[kMaxHealthBars] = {};
  float healthBarFlash[kMaxHealthBars] = {};
  float healthBarPosition[kMaxHealthBars] = {};
  int32_t timerShown = 0;
  float timerValue = 0.0f;
  CFont* debugFont = nullptr;
  CFont* mediumFont = nullptr;
  int32_t textRed = 0, textGreen = 0, textBlue = 0;
  int32_t glyphHeight = 0;
  int32_t glyphWidth = 0;
  uint8_t flagA = 0, flagB = 0;

  int32_t framesDrawn = 0;  // calls of draw, for following the frame's order
};
extern COverlay gOverlay;

// The HUD's own state besides the object: the layout (the scale of its 640 x 480 design and the
// centred 4:3 area), the info lines of the operations the game does not call, the ramps and the
// blink values. initHud, the HUD's updates and its drawings write it on the game thread; nothing
// here is thread-safe.
struct SHud {
  float scaleX = 1.0f, scaleY = 1.0f;
  float offsetX = 0.0f;
  float rightX = 640.0f;
  float panelScale = 1.0f;

  char infoLines[kMaxInfoLines][kInfoLineSize] = {};
  float infoLineTimes[kMaxInfoLines] = {};
  int32_t infoLineCount = 0;

  // Only the pulse is advanced by the game; the others serve drawings that nothing shows.
  CHUDTimer timerA, timerB, levelStartTimer, loopTimer, longTimer, pulseTimer, flameTimer;

  // The blink values that resetHudBlinks clears, each with its companion.
  float blinks[2] = {};
  float blinkCompanions[2] = {};
};
extern SHud gHud;

// The HUD's start-up, once before play in this order: the object, the panel scale, the ramps and
// material, the weapon record, the message list.
void initHud();
// The layout scale for the current screen (step 11 of a draw).
void updateHudLayout();
