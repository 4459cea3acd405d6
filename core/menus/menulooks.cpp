/*
 * Finds a screen's drawing extras by a linear search of a small constant table, and falls back on
 * one shared record with every flag off, so the caller gets a reference that stays valid and needs
 * no null test.
 */
#include "core/menus/menulooks.h"

namespace menulooks {

using enum EMenuId;

// clang-format off
constexpr SMenuLook kLooks[] = {
    // id             side   wide   deep   before after
    {kPause,          true,  false, false, false, true},
    {kOptions,        true,  true,  true,  false, true},
    {kControls,       true,  true,  true,  false, true},
    {kKeyboardControls, true, true, true, false, true},
    {kPadControls,    true,  true,  true,  false, true},
    {kCheatList,      true,  true,  false, false, false},
    {kMain,           true,  false, false, false, false},
    {kLevelSelect,    true,  false, false, false, true},
    {kNextMission,    true,  false, false, false, true},
    {kInitialOptions, false, false, false, true,  true},
    {kLevelScore,     false, false, false, true,  false},
    {kCheatResult,    true,  true,  false, false, false},
    {kCheats,         true,  true,  false, false, true},
};
// clang-format on

constexpr SMenuLook kPlain{kNone, false, false, false, false, false};

}  // namespace menulooks

// The first row with the id wins, so a second row for the same screen would never be reached. The
// fallback's own id is kNone, not the id asked for.
const SMenuLook& getMenuLook(EMenuId id) {
  for (const SMenuLook& look : menulooks::kLooks)
    if (look.id == id) return look;
  return menulooks::kPlain;
}
