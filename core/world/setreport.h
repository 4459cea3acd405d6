// A summary of the loaded set for the debug log: the room table, what stands under each room's
// centre, and the first breaker taking damage until it breaks.
#pragma once

// Loads models\<name>.bst when the file exists and logs the summary; false when there is none.
bool loadAndReportSet(const char* name);
