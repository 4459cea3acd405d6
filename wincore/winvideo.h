// Movie playback over the whole screen, with its own wait loop; Esc or Enter skips.
#pragma once

// Plays name + ".mpg" (a path relative to the program's folder, such as video\LOGO). soundName
// is null or a separate sound file played in place of the movie's own sound. 0 when the movie
// file does not exist; 1 once it has been played to its end or skipped.
int playVideo(const char* name, const char* soundName);
