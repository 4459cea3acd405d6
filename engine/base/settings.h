// The settings file system\quelmar.ini: read once at start-up, written at shut-down and by the
// options menus. Each section is read and written by the layer that owns its settings, which adds
// it here; sections are visited in the order added. The drawing settings the engine itself reads
// ([Graphics]) live here.
#pragma once

#include <cstdint>

class CIniFile;

constexpr const char* kSettingsFile = ".\\system\\quelmar.ini";

// A section's reader or writer, called with the file set to the section. Either may be null.
using SettingsSectionFunction = void (*)(CIniFile* ini);
constexpr int kMaxSettingsSections = 16;
// Adding a section name twice replaces its functions in place.
void addSettingsSection(const char* name, SettingsSectionFunction read, SettingsSectionFunction write);
void clearSettingsSections();

void readSettings();
// A write that fails logs a warning and, the first time in a run, tells the player in a message box.
void writeSettings();
// Lets the next failed write tell the player again (a new run).
void resetSettingsSaveWarning();

// [Graphics]
extern int32_t gUseAGPFlag;
extern char gRendererDLLPath[256];
extern int32_t gFirstTimeFlag;
extern int32_t gCurrentBoard;
extern float gGameBrightness;
extern int32_t gGameRenderShadows;
extern int32_t gBumpMapFlag;
extern int32_t gTextureDetail;
extern int32_t gReflectionFlag;
extern int32_t gUseHardwareVertexBuffers;
// The show-video-options flag (showVideoOptionsAtStartup, also set by "/options").
extern int32_t gShowVideoOptions;
