// The demo's models: the hinged crate that the front end shows, and the demo set.
#pragma once

// Adds them to the demo pods; false after printing why on failure.
bool addDemoModels();
