// The settings file system\quelmar.ini: read once at start-up, written at shut-down and by the
// options menus. Each setting lives in the variable that uses it; those without a home of their
// own yet are kept here.
#pragma once

#include <cstdint>

constexpr const char* kSettingsFile = ".\\system\\quelmar.ini";

void readSettings();
void writeSettings();

// The language index of the application record: 1 EN, 2 FR, 3 IT, 4 ES, 5 DE, 6 JA. Any other
// text leaves it as it is.
void setLanguageByName(const char* code);
int getLanguage();
void setLanguage(int index);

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
