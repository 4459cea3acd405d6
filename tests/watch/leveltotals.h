// The level's end, one debug-log line for each breakable, alarm, pipe and water of the mission and
// the projectile manager's totals, so that a watched run's log shows what they came to.
#pragma once

void reportBreakables();
void reportAlarms();
void reportPipes();
// The set water and each water actor of the set: where they stand.
void reportLevelWater();
// "CFIRE: level totals: ...": the calls of each kind since the counts were cleared.
void reportFireTotals();
