// Where a headless run keeps the level watch's pictures: watchshot/<name>.tga in the program's
// folder, apart from the input script's shots in sshot/, which the replay goldens hold as a set.
// Main thread only.
#pragma once

// Keeps the frame last presented as watchshot/<name>.tga; only a headless run keeps pictures.
void keepWatchPicture(const char* name);
