// The front end's movies: short clips of moving colour bars under the four names it plays
// (video\LOGO, video\HALCYRON, video\INTRO and the attract movie video\QUELMATT).
#pragma once

#include <string>

// Writes them into the folder's video folder; false after printing why on failure.
bool writeDemoMovies(const std::string& root);
