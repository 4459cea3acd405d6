// The self-destruct countdown's picture (minutes, seconds and hundredths in the upper left card)
// and the white-out that fills the screen when the countdown has run out.
#pragma once

// "%d:%.2d:%.2d" of the seconds; out holds at least 32 characters.
void formatCountdown(char* out, int size, float seconds);
// Composes the countdown picture in render texture 1.
void renderCountdownPanel(float seconds);
// The white-out's alpha after so many seconds: half a unit a second, at most 1.
float whiteOutAlpha(float seconds);
