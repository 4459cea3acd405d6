// The level's end as a save screen would see it: the running game's settings, scores and guns
// captured into the current record, written as save data into the save screen's stream, and read
// back into a second record. Logs "SAVEGAME: %d bytes, version %d, %d game flags". Main thread.
#pragma once

// False (with a warning line) when the text did not fit or did not read back.
bool reportLevelSave();
