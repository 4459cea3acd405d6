// Puts the event list's links to the world's rooms and set, glass panes and the input recorder in
// the services record (start-up).
#pragma once

void linkEventList();
