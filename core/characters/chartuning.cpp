// A creature's personality as live tweak variables under its name, and its AI state as lines of
// text on the debug overlay.
#include <cmath>
#include <cstdio>

#include "core/characters/character.h"
#include "core/state/dfont.h"
#include "core/state/heroes.h"
#include "engine/base/globvar.h"
#include "engine/draw/font.h"

namespace chartuning {

// Names of the tweak variables, in the order they are registered.
constexpr const char* kVariables[] = {"evasiveness",  "courage",       "marksmanship",  "intelligence", "aggression",
                                      "awareness",    "perception",    "speed",         "guardDistance",
                                      "victimHeight", "courageMeter",  "postModeFlag",  "holdPosFlag",
                                      "canFeedOnMe"};

// Colours are packed with alpha in the top byte, then red, green and blue: kMaroon, 0xFF800000, is
// opaque with red at half strength, and kNavy, 0xFF000080, the same for blue.
constexpr uint32_t kShadow = 0xFF000000u;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kOlive = 0xFF808000u;
constexpr uint32_t kTeal = 0xFF008080u;
constexpr uint32_t kPurple = 0xFF800080u;
constexpr uint32_t kMaroon = 0xFF800000u;
constexpr uint32_t kNavy = 0xFF000080u;
constexpr uint32_t kGreen = 0xFF008000u;
constexpr uint32_t kLime = 0xFF00FF00u;
constexpr int kLeft = 5;

struct SGoalLabel {
  const char* text;
  uint32_t colour;
};

// Indexed by goal; the unused values have no text.
constexpr SGoalLabel kGoalLabels[] = {
    {"None", kMaroon},
    {"Search", kNavy},
    {"Retreat", kOlive},
    {"Relaxed", kGreen},
    {"Patrol", kGreen},
    {"Search Area", kNavy},
    {"Chase", kMaroon},
    {"FallBack", kOlive},
    {"Attack", kMaroon},
    {"Evading", kOlive},
    {"Flee", kOlive},
    {"Panic", kOlive},
    {"Attack Explosive", kMaroon},
    {"Attack Flamable", kMaroon},
    {"UnEvading", kYellow},
    {"Pickup Weapon", kLime},
    {"Find Weapon", kGreen},
    {"Come to Assistance", kNavy},
    {"Return to Post", kNavy},
    {"Take Cover!", kOlive},
    {"Ambushing", kNavy},
    {"Drawing Knife", kMaroon},
    {"Sheathing Knife", kMaroon},
    {nullptr, kOlive},
    {"Going to activate alarm", kGreen},
    {nullptr, kOlive},
    {nullptr, kOlive},
    {"Reloading!", kOlive},
    {"Finding better vantage point!", kOlive},
};
// Bounds the goal before it is used as an index. The table has 29 rows, so goals 0 to 28 may look
// up a label, and a new goal must be added at the position of its value.
constexpr int kGoalLabelCount = int(sizeof kGoalLabels / sizeof kGoalLabels[0]);

// Indexed by victimStatus, which getDebugText first checks against 0 to 2. A fourth text needs
// that check widened too.
const char* const kVictimStatus[] = {"Victim Status: None", "Victim Status: Found", "Victim Status: Just lost"};

// One row of the timer list: timer is an index into aiTimers, and format must take exactly one
// floating-point value.
struct STimerLine {
  int timer;
  const char* format;
  uint32_t colour;
};
// The order here is the order on screen. Rows whose timer has run out are left out when drawing,
// so a row has no fixed place.
constexpr STimerLine kTimerLines[] = {
    {kAttackTimer, "Attack timer: %.2f ", kYellow},
    {kSearchAreaTimer, "Search Area timer: %.2f ", kPurple},
    {kWantToEvadeTimer, "Want to evade timer: %.2f ", kOlive},
    {kStandRegularTimer, "Stand regualr timer: %.2f ", kYellow},
    {kStandAmbientTimer, "Stand Ambient timer: %.2f ", kTeal},
    {kAlertTimer, "Alert timer: %.2f ", kTeal},
    {kSpeakTimer, "Speak timer: %.2f ", kTeal},
};

// Compares pointers only and looks at two slots at most, even if the count is larger.
bool isInHeroTable(const CCharacter* c) {
  for (int i = 0; i < gHeroes.count && i < 2; i++)
    if (gHeroes.heroes[i] == c) return true;
  return false;
}

// Falls back to the world origin when there is no hero, so the overlay's distance and position
// lines still have numbers to print.
CVector heroPosition() {
  if (gHeroes.count > 0 && gHeroes.heroes[0]) return gHeroes.heroes[0]->position;
  return CVector(0, 0, 0);
}

}  // namespace chartuning

// The table was given the addresses of this object's fields, so its entries have to go before the
// memory does.
CCharacter::~CCharacter() { CCharacter::writeTuning(); }

// Registers the fields by address under the creature's name, so a change made through the table
// lands directly in the object. The name is also the key for removal and must stay the same until
// writeTuning has run. Characters already in the hero table register nothing. Each variable added
// here needs its name in kVariables, or it would outlive the character.
void CCharacter::readTuning() {
  CGlobalVarTable* table = gVarTable;
  if (!table || chartuning::isInHeroTable(this)) return;
  table->addFloat(name, "evasiveness", &evasiveness);
  table->addFloat(name, "courage", &courage);
  table->addFloat(name, "marksmanship", &marksmanship);
  table->addFloat(name, "intelligence", &intelligence);
  table->addFloat(name, "aggression", &aggression);
  table->addFloat(name, "awareness", &awareness);
  table->addFloat(name, "perception", &perception);
  table->addFloat(name, "speed", &speedFactor);
  // The type tag describes what the pointer refers to and must match the field's type: float for
  // the two distances, int for the two flags.
  table->addVariable(name, "guardDistance", &guardDistance, kGlobalVarFloat, 0, 600, 1.0f);
  table->addVariable(name, "victimHeight", &victimHeight, kGlobalVarFloat, 0, 300, 1.0f);
  table->addFloat(name, "courageMeter", &courageMeter);
  table->addVariable(name, "postModeFlag", &postModeFlag, kGlobalVarInt, 0, 1, 1.0f);
  table->addVariable(name, "holdPosFlag", &holdPosFlag, kGlobalVarInt, 0, 1, 1.0f);
  table->addBool(name, "canFeedOnMe", &canFeedOnMe);
}

// Copies no values anywhere, whatever its name suggests: it takes this character's variables out
// of the table. Without a table there is nothing to undo.
void CCharacter::writeTuning() {
  CGlobalVarTable* table = gVarTable;
  if (!table) return;
  table->removeVariable(name, "courage");
  for (const char* variable : chartuning::kVariables) table->removeVariable(name, variable);
}

// Draws straight to the debug font and ignores the list it is passed. The layout is a running
// column: m and then t hold the last row used, and later rows are placed relative to them, so an
// optional line pushes down everything below it.
void CCharacter::getDebugText(CStrList*) {
  using namespace chartuning;
  CFont* font = gFonts.debug;
  if (!font) return;
  // Truncated to whole pixels once, so that rows are evenly spaced.
  const int h = int(float(font->lineHeight) * font->scale);
  // The values go on to a printf-style call unchecked, so each must match its format. Fixed texts
  // go through "%s" for the same reason.
  auto line = [&](int y, uint32_t colour, const char* format, auto... values) {
    font->printf(kLeft, y, colour, kShadow, format, values...);
  };
  auto lineY = [&](int n) { return n * h + 5; };

  line(lineY(1), kYellow, "Name: %s", name);
  line(lineY(2), kYellow, "Health: %.0f", double(hitPoints));
  // The marker is a special pointer value that means no victim. Folding it into null here keeps
  // the code below from reading through it.
  COrvexActor* hunted = victim && victim != kNoVictimMarker ? victim : nullptr;
  // Only characters have health; any other victim shows the dashes for it.
  const auto* victimBody = hunted ? static_cast<CCharacter*>(castActor(hunted, gCharacterType.hash)) : nullptr;
  if (hunted) {
    line(lineY(3), kYellow, "Victim: %s", hunted->name);
    if (victimBody)
      line(lineY(4), kYellow, "Victim Health: %.0f", double(victimBody->hitPoints));
    else
      line(lineY(4), kOlive, "%s", "Victim Health: ----");
    if (victimStatus >= 0 && victimStatus < 3)
      line(lineY(5), kYellow, "%s", kVictimStatus[victimStatus]);
    else
      line(lineY(5), kYellow, "Victim Status: %d", victimStatus);
  } else {
    // The dashes fill rows 3 to 5, so the distance to the hero stays on row 6 with or without a
    // victim.
    line(lineY(3), kOlive, "%s", "Victim: ----");
    line(lineY(4), kOlive, "%s", "Victim Health: ----");
    line(lineY(5), kOlive, "%s", "Victim Status: ----");
  }
  const CVector hero = heroPosition();
  line(lineY(6), kYellow, "Distance to Hero: %.0f", double(std::sqrt(position.distanceSquared(hero))));
  int m = lineY(6);
  if (hunted) {
    m = lineY(7);
    line(m, kOlive, "Distance to current Victim: %.0f", double(victimDistance));
  }
  // The model's own text starts on the row after m, and the next line here is at m + 6h, which
  // leaves it five rows.
  if (model.motionList) model.drawDebugTextAt(kLeft, m + h);

  line(m + 6 * h, kYellow, "Location: %.0f, %.0f, %.0f  ", double(position.x), double(position.y), double(position.z));
  line(m + 7 * h, kOlive, "Dest: %.0f, %.0f, %.0f", double(destination.x), double(destination.y),
       double(destination.z));
  const CVector& next = pathSearch.waypoint;
  line(m + 8 * h, kYellow, "Inter Dest: %.0f, %.0f, %.0f", double(next.x), double(next.y), double(next.z));
  int t = m + 8 * h;
  // The link target is shown only while the path's current link has the special flag; t then moves
  // down one row.
  if (pathSearch.linkFlags & kPathSpecialLink) {
    t = m + 9 * h;
    const CVector& jump = pathSearch.linkTarget;
    line(t, kYellow, "Jump Dest: %.0f, %.0f, %.0f", double(jump.x), double(jump.y), double(jump.z));
  }
  const bool offHero = destination.x != hero.x || destination.y != hero.y;
  line(t + h, offHero ? kTeal : kOlive, "Victim: %.0f, %.0f, %.0f", double(hero.x), double(hero.y), double(hero.z));

  // Leaves one empty row after the line at t + h. With h = 12, no victim and no special link, m is
  // 77, t is 173 and the goal is drawn at 209.
  const int goalY = t + 3 * h;
  // The range test must come first, as it guards the lookup. Goals outside the table and those
  // without text, such as 23, are shown as a number.
  if (goal >= 0 && goal < kGoalLabelCount && kGoalLabels[goal].text)
    line(goalY, kGoalLabels[goal].colour, "Goal: %s", kGoalLabels[goal].text);
  else
    line(goalY, kOlive, "Goal: %d", goal);

  // Starts one row above the first timer, because the loop steps down before it draws.
  int y = goalY + 2 * h;
  for (const STimerLine& timer : kTimerLines) {
    const float left = aiTimers[timer.timer];
    // Skips before y moves, so the running timers close up without gaps. Written as a negation,
    // the test also skips a value that is not a number.
    if (!(left > 0)) continue;
    y += h;
    line(y, timer.colour, timer.format, double(left));
  }
}
