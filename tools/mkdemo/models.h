// The demo's models: the hinged crate that the front end shows, and the demo set.
#pragma once

#include "tools/lib/democreature.h"
#include "tools/lib/skbwriter.h"
#include "tools/lib/smbwriter.h"

// Adds them to the demo pods; false after printing why on failure.
bool addDemoModels();

// Writes one model into the model pod as models\<file>; false after printing why on failure.
bool addDemoModel(const char* file, const tools::SSmbModel& model);
// A skinned creature's skeleton (data\<name>.SKB) and model (models\<name>.BFM, in the texture);
// false after printing why.
bool addDemoCreatureModel(const tools::SDemoCreature& creature, const tools::SSkbSkeleton& skeleton, const char* texture);
