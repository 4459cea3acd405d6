// The video options dialog.
#pragma once

// Shows the dialog when asked for; 0 when the player cancelled it.
int showVideoOptions();
