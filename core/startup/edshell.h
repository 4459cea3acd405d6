// Hands the tool-window kit the shell services it uses.
#pragma once

void installEdToolsShell();
