// The level's end: one line for each pane, box actor and item of the mission, so that a run's log
// shows where they ended up.
#pragma once

void reportBoxProps();
