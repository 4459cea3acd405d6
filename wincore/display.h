// Display save and restore on focus changes, and the switch between full screen and the two
// windowed modes.
#pragma once

#include <cstdint>

// 1 between a videoSave that released the device's resources and the videoRestore that brings
// them back.
extern int32_t gResourcesReleased;
// The windowed mode (1 or 2) that full screen returns to.
extern int32_t gLastWindowedMode;

// Deactivation: gives the device's resources up (or closes the device).
void videoSave();
// Activation: rebuilds them, reloads the textures and gives the keyboard focus back.
void videoRestore();
// 0 full screen, 1 windowed, 2 windowed and resizable.
void setWindowedMode(int mode);
