// Fills the event list's links to the world, glass panes, the input recorder and the debug font.
#pragma once

void linkEventList();
