// The HUD's message list: six single messages by kind (a centred banner among them) and a stack of
// up to eight powerup notices, each remembering the actor that added it. Messages count down in
// game time; a notice whose time runs out leaves the stack, a single message just stops showing.
// Also the alpha and pop-in rules the drawing uses, kept apart so they can be checked alone.
#pragma once

#include <cstdint>

class COrvexActor;

constexpr int kHUDMessageKinds = 6;
constexpr int kHUDPowerupSlots = 8;
constexpr int kHUDMessageTextSize = 256;
// The stack draws at most this many characters of a notice.
constexpr int kHUDPowerupTextShown = 50;
// A notice this long or longer is logged when added.
constexpr int kHUDPowerupTextLimit = 100;

enum EHUDMessageKind : int32_t {
  kHUDMessageCentre = 0,
  kHUDMessagePowerup = 1,
  kHUDMessageCorner = 2,
  kHUDMessageCentre3 = 3,
  kHUDMessageBanner = 4,
  kHUDMessageCentre5 = 5,
};

class CTextMsg {
 public:
  char text[kHUDMessageTextSize] = {};
  uint32_t colour = 0;
  float duration = 0.0f;
  float fade = 0.0f;
  float timeLeft = 0.0f;  // shows while above 0
  int32_t x = 0;
  int32_t y = 0;

  void clear();
  // Only a showing message counts down.
  void countDown(float dt);
  // A null text keeps the old one; a longer text than fits is cut with a logged warning.
  void fill(const char* newText, uint32_t newColour, int32_t newX, int32_t newY, float newDuration, float newFade);
};

class CHUDMessageList {
 public:
  CTextMsg message[kHUDMessageKinds];
  CTextMsg powerup[kHUDPowerupSlots];  // oldest in slot 0
  COrvexActor* powerupSource[kHUDPowerupSlots] = {};  // null marks a free slot; not owned
  int32_t counter = 0;
  uint8_t whiteOut = 0;
  float whiteOutTime = 0.0f;

  // Every slot empty and every source gone; the counter and the white-out stay.
  void clear();
  // One frame: showing slots count down, powerup notices whose time is up leave the stack.
  void step(float dt);
  // Slot 1's powerup stack always, then each other showing slot (4 as the banner).
  void draw();
  bool isSlotShowing(int kind) const;
  // Slot 5 from a format string.
  void setSlot5(float duration, float fade, uint32_t colour, int32_t x, int32_t y, const char* format, ...)
      __attribute__((format(printf, 7, 8)));
  void showCounter();
  // The actor is going: its notices leave the stack so that nothing points at it.
  void forgetActor(const COrvexActor* actor);

  void drawPlain(const CTextMsg& m);
  void drawBanner(const CTextMsg& m);
  void drawPowerupStack();
};
extern CHUDMessageList* gHUDMessages;

// The alpha of a message on a 0..255 scale: plain messages fade in and out, notices and the
// banner only out.
float hudMessageAlpha(const CTextMsg& m, bool fadesIn);
// The size factor of a plain message `elapsed` seconds after it appeared.
float hudMessagePopIn(float elapsed);
