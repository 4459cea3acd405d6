// The demo's rigid models: the hinged crate that the front end shows.
#pragma once

// Adds them to the demo pods; false after printing why on failure.
bool addDemoModels();
