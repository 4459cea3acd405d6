// Windows and the window manager.
#pragma once

void createMainWindow();
