// The level score tally (menu 63): the enemy, item and time bonuses counted down into the total,
// the new best score, and the row that skips or continues.
#include <cstdio>

#include "core/menus/menu.h"
#include "core/menus/menusound.h"
#include "core/menus/menuspecial.h"
#include "core/menus/menuspeciallocal.h"
#include "core/menus/menustate.h"
#include "core/menus/menutextures.h"
#include "core/menus/menuupdate.h"
#include "core/state/game.h"
#include "core/state/score.h"
#include "engine/base/newmsg.h"
#include "engine/draw/font.h"

namespace menudrawtally {

// Stages 1 to 3 count down one bonus each, 0 comes before the count and 4 after it. Their order
// has to match the bonuses, as stage - 1 is used as an index.
constexpr int32_t kStageEnemy = 1, kStageItem = 2, kStageTime = 3, kStageDone = 4;
constexpr uint32_t kLabel = 0xFFFFE2C8u;
constexpr uint32_t kCounting = 0xFF813525u;
constexpr uint32_t kNewBest = 0xFF9ACBF1u;
constexpr uint32_t kRowColour = 0xFFC8C8C8u;
constexpr uint32_t kDarkening = 0x78000000u;

bool known(int level) { return level >= 0 && level < kNumScoreLevels; }

struct SBonuses {
  int32_t value[3];  // enemy, item, time
};

SBonuses bonuses() {
  // Read afresh from the score on each draw. Extra kills are merged into the enemy bonus.
  return {{int32_t(gScore.killScore) + int32_t(gScore.extraKillScore), int32_t(gScore.itemScore),
           int32_t(gScore.timeBonus)}};
}

// A stage whose bonus is nothing is passed over in the same frame.
void skipEmptyStages(const SBonuses& b) {
  // A reference, so the loop advances the shared stage itself. With bonuses 0, 0 and 500, stage 1
  // becomes 3 in one call, and with three empty bonuses it becomes 4. Stage 0 is left alone.
  int32_t& stage = gMenuState.scoreStage;
  while (stage >= kStageEnemy && stage <= kStageTime && b.value[stage - 1] < 1) stage++;
}

// What a bonus shows: whole before its stage, counting down during it, nothing after.
int32_t shown(const SBonuses& b, int which) {
  const int32_t stage = gMenuState.scoreStage;
  const int bonusStage = which + 1;
  if (stage == 0 || stage < bonusStage) return b.value[which];
  // A bonus of 500 at progress 0.25 shows 375. The fraction is cut off, not rounded.
  if (stage == bonusStage) return int32_t(float(b.value[which]) * (1.0f - gMenuState.update.scoreProgress));
  return 0;
}

void tallySound() {
  const int32_t stage = gMenuState.scoreStage;
  const float count = gMenuState.scoreCountTimer.value;
  // The counting sound needs both a bonus stage and a timer within 0 to 1. Its first argument
  // climbs from 0.75 to 1 as the progress goes from 0 to 1.
  if (stage >= kStageEnemy && stage <= kStageTime && count >= 0.0f && count <= 1.0f)
    playScoreSound(0.75f + 0.25f * gMenuState.update.scoreProgress, 0);
  else
    playScoreSound(-1.0f, 1);
}

}  // namespace menudrawtally

// Does more than draw: it can advance the stage, drives the sound and stores a new best score, so
// the tally depends on being drawn.
void drawScoreTally(SMenuDrawLayout* layout) {
  using namespace menudrawtally;
  using namespace menuspecial;
  const SScreen sc = screen(layout);
  const float s = sc.s, W = sc.w, H = sc.h;
  const float scale = 0.75f * s;
  CFont* font = sc.font;
  quad(kMenuTexWhite, W * 0.5f, H * 0.5f, W, H, kDarkening, kHUDBlendAlpha);
  SMenuFrame box = frame(0.8f * H, 0.8f * H, W * 0.5f, H * 0.5f);
  drawMenuFrame(&box);
  SMenuBar top{W * 0.5f, 7.0f * H / 24.0f, 0.64f * H, 1.0f, 0, kWhite};
  drawMenuBar(&top);
  SMenuBar bottom{W * 0.5f, 7.0f * H / 12.0f, 0.64f * H, 1.0f, 1, kWhite};
  drawMenuBar(&bottom);
  font->scale = scale;
  font->printCentred(int(W * 0.5f), int(7.0f * H / 48.0f), kLabel, kShadow, gMenuState.menuTitle);

  const int level = gGameState.getLevelIndex();
  // Read before a new best can be stored below, so the heading still shows the old score in the
  // frame that beats it.
  const int32_t best = known(level) ? gScore.getBestScoreIn(level) : 0;
  font->scale = 0.65f * scale;
  font->printfCentred(int(W * 0.5f), int(10.0f * H / 48.0f), kWhite, kShadow, "( High Score : %d )", best);

  const SBonuses b = bonuses();
  // Empty stages are skipped before the sound and the rows look at the stage, so neither acts on a
  // bonus of nothing.
  skipEmptyStages(b);
  tallySound();
  const int32_t stage = gMenuState.scoreStage;
  const char* labels[4] = {"Enemy Bonus :", "Item Bonus :", "Time Bonus :", "Total Score :"};
  const float rowsY[4] = {2.0f * H / 6.0f, 5.0f * H / 12.0f, 6.0f * H / 12.0f, 8.0f * H / 12.0f};
  int32_t total = gScore.getTotal();
  int32_t values[4];
  for (int k = 0; k < 3; k++) {
    values[k] = shown(b, k);
    // What is still shown as a bonus is held back from the total, so the total rises as a bonus
    // falls. With 1000 in all and bonuses of 300, 200 and 100, stage 1 at progress 0.5 shows 150,
    // 200, 100 and a total of 550.
    total -= values[k];
  }
  values[3] = total;
  font->scale = 0.65f * s;
  for (int k = 0; k < 4; k++) {
    const bool counting = k < 3 && stage == k + 1;
    font->printRight(int(1.06f * W * 0.5f), int(rowsY[k]), counting ? kCounting : kLabel, kShadow,
                     translateMessage(labels[k]));
    font->printf(int(1.1f * W * 0.5f), int(rowsY[k]), kWhite, kShadow, "%d", values[k]);
  }
  // Once stored, the best score equals the total, so accepting equality keeps the notice up in the
  // following frames. It also means that a tied score shows it. A level out of range stores
  // nothing.
  if (stage == kStageDone && known(level) && total >= best) {
    gScore.setBestScoreIn(total, level);
    font->scale = 0.65f * 0.65f * s;
    font->printCentred(int(W * 0.5f), int(35.0f * H / 48.0f), kNewBest, kShadow, translateMessage("( New High Score! )"));
  }
  font->scale = 0.5f * s;
}

void drawScoreTallyRow(SMenuDrawLayout* layout) {
  using namespace menudrawtally;
  using namespace menuspecial;
  const SScreen sc = screen(layout);
  const bool selected = layout->row == gMenuState.menuSelection;
  // Until the count is done the row offers to skip it. Afterwards it shows its own label, for
  // which layout->row must be a valid item index.
  const char* text = gMenuState.scoreStage < kStageDone ? translateMessage("Skip") : gMenuState.menuItems[layout->row].label;
  sc.font->scale = 0.55f * sc.s;
  sc.font->printCentred(int(sc.w * 0.5f), int(19.0f * sc.h / 24.0f), selected ? layout->rowColour : kRowColour,
                        kShadow, text);
}
