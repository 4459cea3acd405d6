// The loading screen's bar: redrawn with a status text while a level loads.
#pragma once

class CLoadBar;

void updateLoadBar(CLoadBar* bar, const char* text);

// Shows the loading screen for a level (its picture and an empty bar of count steps).
void startLoadBar(const char* levelPath, int count);
// Takes the loading screen away once the level is ready.
void finishLoadBar();
