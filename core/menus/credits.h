// The credits: the roll after the last level and the lines the credits level shows.
#pragma once

// Loads data\credits.txt for the credits level.
void loadCreditLines();
// Frees the credit lines loaded for the credits level.
void freeCreditLines();
