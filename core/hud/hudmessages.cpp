/*
 * Holds the HUD's timed text messages: one slot per message kind, plus a queue of powerup notices
 * kept oldest first. New text comes in through addPowerupMessage or setSlot5 and ends up in
 * CTextMsg::fill, which restarts the slot's time. step counts the times down and drops finished
 * notices, and removePowerupMessage closes the gap. The two functions at the end turn a message's
 * times into the opacity and scale used for drawing.
 */
#include "core/hud/hudmessages.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/hud/overlay.h"
#include "core/state/game.h"
#include "engine/base/fatal.h"

static CHUDMessageList gHUDMessageList;
CHUDMessageList* gHUDMessages = &gHUDMessageList;

namespace hudmessages {

struct SKindLayout {
  uint32_t colour;
  float duration;
  float fade;
};
constexpr SKindLayout kKinds[kHUDMessageKinds] = {
    {0xFFFFFFFFu, 3.0f, 0.0f}, {0xFA508CC8u, 5.0f, 1.0f}, {0xFF6464F0u, 5.0f, 1.38f},
    {0xFFFFFFFFu, 3.0f, 0.0f}, {0xFA96C8F0u, 4.0f, 1.0f}, {0xFFFFFFFFu, 3.0f, 0.0f},
};
// A banner longer than this stays up longer.
constexpr size_t kLongBanner = 33;
constexpr float kLongBannerDuration = 6.0f;

// Applies the kind's colour, duration and fade, and a place worked out from the current screen
// size. At 640 x 480 a powerup notice gets y = 384 and a corner message (598, 40).
void fillKind(CTextMsg& m, int kind, const char* text) {
  const int w = gGameState.gamePIXX, h = gGameState.gamePIXY;
  int x = w / 2, y = h / 2;
  float duration = kKinds[kind].duration;
  switch (kind) {
    case kHUDMessagePowerup: y = int(float(h) * 0.8f); break;
    case kHUDMessageCorner: x = w - 42, y = 40; break;
    case kHUDMessageBanner:
      y = int(float(h) * 0.5f);
      // With null text the slot keeps its old text, so that is the one measured. 33 characters
      // still get the normal duration, 34 get 6 seconds.
      if (strlen(text ? text : m.text) > kLongBanner) duration = kLongBannerDuration;
      break;
    default: break;
  }
  m.fill(text, kKinds[kind].colour, x, y, duration, kKinds[kind].fade);
}

}  // namespace hudmessages

void CTextMsg::clear() { *this = CTextMsg{}; }

void CTextMsg::countDown(float dt) {
  // The last step may leave timeLeft below zero, where it then stays, so test for an end with <=
  // 0, not == 0.
  if (timeLeft > 0.0f) timeLeft -= dt;
}

void CTextMsg::fill(const char* newText, uint32_t newColour, int32_t newX, int32_t newY, float newDuration,
                    float newFade) {
  // Null keeps the present text and only renews colour, place and times. Text that is too long is
  // logged, then cut to fit with its terminator.
  if (newText) {
    if (strlen(newText) + 1 > sizeof text)
      debugPrintf("Warning text message is too long max chars is %d.", int(sizeof text) - 1);
    // The rest of the buffer is zeroed, as a padded copy leaves it.
    const size_t n = strnlen(newText, sizeof text - 1);
    memcpy(text, newText, n);
    memset(text + n, 0, sizeof text - n);
  }
  colour = newColour;
  x = newX;
  y = newY;
  fade = newFade;
  duration = newDuration;
  timeLeft = newDuration;
}

void CHUDMessageList::clear() {
  for (CTextMsg& m : message) m.clear();
  for (int i = 0; i < kHUDPowerupSlots; i++) {
    powerup[i].clear();
    powerupSource[i] = nullptr;
  }
}

void CHUDMessageList::step(float dt) {
  for (CTextMsg& m : message) m.countDown(dt);
  for (int i = 0; i < kHUDPowerupSlots; i++) {
    powerup[i].countDown(dt);
    // A notice whose time lands exactly on 0 is over too; the one that moves into this slot
    // waits for the next frame.
    if (powerupSource[i] && powerup[i].timeLeft <= 0.0f) COverlay::removePowerupMessage(this, i);
  }
}

bool CHUDMessageList::isSlotShowing(int kind) const {
  return kind >= 0 && kind < kHUDMessageKinds && message[kind].timeLeft > 0.0f;
}

void CHUDMessageList::setSlot5(float duration, float fade, uint32_t colour, int32_t x, int32_t y, const char* format,
                               ...) {
  char text[kHUDMessageTextSize];
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Text longer than the buffer is cut by vsnprintf and returns a positive length; only a
  // formatting error gives a negative one.
  if (n < 0) FATAL("Message too big!");
  message[kHUDMessageCentre5].fill(text, colour, x, y, duration, fade);
}

void CHUDMessageList::showCounter() {
  // Counted before printing, so the number shown includes this call. CHUDMessageList::clear leaves
  // the counter alone.
  counter++;
  setSlot5(5.0f, 0.5f, 0xFFFFFFFFu, int(float(gGameState.gamePIXX) * 0.8f), int(float(gGameState.gamePIXY) * 0.1f),
           "%i   of   %i", counter, 30);
}

void CHUDMessageList::forgetActor(const COrvexActor* actor) {
  // Null marks a free slot, so letting it through would match empty slots and repeat the loop
  // below forever.
  if (!actor) return;
  for (int i = 0; i < kHUDPowerupSlots;) {
    if (powerupSource[i] == actor) {
      COverlay::removePowerupMessage(this, i);  // the slot is looked at again after the move
      // Two notices in a row can share a source: with A, A, B the second A moves into slot 0 and
      // must be removed there before going on.
      if (powerupSource[i] == actor) continue;
    }
    i++;
  }
}

void COverlay::addPowerupMessage(CHUDMessageList* list, int kind, const char* text, COrvexActor* source) {
  if (kind < 0 || kind >= kHUDMessageKinds) return;
  if (kind != kHUDMessagePowerup) {
    hudmessages::fillKind(list->message[kind], kind, text);
    return;
  }
  if (text && strlen(text) >= size_t(kHUDPowerupTextLimit))
    debugPrintf("Game Message is %d characters long.  Brenn said it wouldn't be longer than 100 characters\n",
                int(strlen(text)));
  // A slot counts as taken while its powerupSource is set, whatever its text. Filling the first
  // free one keeps the queue in order of arrival.
  for (int i = 0; i < kHUDPowerupSlots; i++) {
    if (list->powerupSource[i]) continue;
    list->powerupSource[i] = source;
    hudmessages::fillKind(list->powerup[i], kind, text);
    return;
  }
  // With all slots taken, the oldest notice is dropped and the others move down one, which frees
  // the last slot for the new one.
  removePowerupMessage(list, 0);
  list->powerupSource[kHUDPowerupSlots - 1] = source;
  hudmessages::fillKind(list->powerup[kHUDPowerupSlots - 1], kind, text);
  hudmessages::fillKind(list->message[kHUDMessagePowerup], kind, text);
}

void COverlay::removePowerupMessage(CHUDMessageList* list, int index) {
  if (index < 0 || index >= kHUDPowerupSlots) FATAL("removePowerupMessage: Bad Index");
  list->powerupSource[index] = nullptr;
  list->powerup[index].clear();
  // Going upward matters: each notice moves into a slot that has just been emptied or moved on, so
  // none is overwritten and the order holds.
  for (int j = index + 1; j < kHUDPowerupSlots; j++) {
    if (!list->powerupSource[j]) continue;
    list->powerup[j - 1] = list->powerup[j];
    list->powerupSource[j - 1] = list->powerupSource[j];
    list->powerup[j].clear();
    list->powerupSource[j] = nullptr;
  }
}

float hudMessageAlpha(const CTextMsg& m, bool fadesIn) {
  const float d = m.duration, f = m.fade, t = m.timeLeft;
  // No fade means full opacity, and it also keeps the divisions below from dividing by zero.
  if (!(f > 0.0f)) return 255.0f;
  if (fadesIn) {
    // Time left above d - f means less than f has elapsed. With d = 5 and f = 1, both t = 4.5
    // (fading in) and t = 0.5 (fading out) give 127.5.
    if (d - f < t) return (d - t) / f * 255.0f;
    if (t < f) return t / f * 255.0f;
    return 255.0f;
  }
  if (!(d - f < t) && t < f) return t / f * 255.0f;
  return 255.0f;
}

float hudMessagePopIn(float elapsed) {
  float p = 1.0f;
  if (elapsed < 0.5f) {
    // Between 0.3 and 0.5 s the scale dips from 1 to 0.9 at 0.4 s and returns to 1; without fabs
    // it would go on down to 0.8.
    p = std::fabs(0.1f * std::cos((elapsed - 0.3f) * 5.0f * float(M_PI))) + 0.9f;
    // Linear growth from 0, reaching 1 at 0.3 s, where the dip takes over without a jump.
    if (elapsed < 0.3f) p = elapsed * 3.3333333f;
  }
  return p;
}
