// The settings file system\quelmar.ini.
#pragma once

void readSettings();
void writeSettings();

// Settings read at start-up that the start-up sequence acts on.
extern int gShowVideoOptions;
extern int gFirstTimeFlag;
