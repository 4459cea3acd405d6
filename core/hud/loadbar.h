// The loading screen's bar: redrawn with a status text while a level loads.
#pragma once

class CLoadBar;

void updateLoadBar(CLoadBar* bar, const char* text);
