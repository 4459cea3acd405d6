// The menus' frame-slide and score-tally sounds, started and stopped by the screens.
#pragma once

void playFrameSlideSound(float volume, int stop);
void playScoreSound(float volume, int stop);
