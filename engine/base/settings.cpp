/*
 * Holds the engine's drawing settings with their defaults, and a table of named sections through
 * which the settings file is read and written. Owners register a reader and a writer; readSettings
 * and writeSettings then open the file, walk the table, select each section and call its function.
 * Sections must therefore be added before either runs.
 */
#include "engine/base/settings.h"

#include <cstring>

#include "engine/base/fatal.h"
#include "engine/base/ini.h"
#include "engine/base/newmsg.h"
#include "platform/window/msgbox.h"

int32_t gUseAGPFlag = 0;
char gRendererDLLPath[256] = "kvidx8tl.dll";
int32_t gFirstTimeFlag = 0;
int32_t gCurrentBoard = 0;
float gGameBrightness = 0.05f;
int32_t gGameRenderShadows = 0;
int32_t gBumpMapFlag = 0;
int32_t gTextureDetail = 0;
int32_t gReflectionFlag = 0;
int32_t gUseHardwareVertexBuffers = 0;
int32_t gShowVideoOptions = 1;

namespace {

struct SSettingsSection {
  // The pointer is kept, not the text, so the name must outlive its entry.
  const char* name;
  SettingsSectionFunction read;
  SettingsSectionFunction write;
};
SSettingsSection gSections[kMaxSettingsSections];
int gSectionCount = 0;
// Settings that cannot be saved are told to the player once a run, not at every options change.
bool gSaveFailureTold = false;

}  // namespace

void addSettingsSection(const char* name, SettingsSectionFunction read, SettingsSectionFunction write) {
  // Replacing an entry under its old name keeps its place in the order and lets a repeated
  // registration use no further slot.
  for (int i = 0; i < gSectionCount; i++) {
    if (strcmp(gSections[i].name, name) == 0) {
      gSections[i].read = read;
      gSections[i].write = write;
      return;
    }
  }
  if (gSectionCount >= kMaxSettingsSections) FATAL("addSettingsSection - too many!");
  gSections[gSectionCount++] = {name, read, write};
}

void clearSettingsSections() { gSectionCount = 0; }

void readSettings() {
  debugPrint("Reading .INI file\n");
  CIniFile ini(kSettingsFile);
  for (int i = 0; i < gSectionCount; i++) {
    // A section without a reader keeps its values as they are.
    if (!gSections[i].read) continue;
    ini.setSection(gSections[i].name);
    gSections[i].read(&ini);
  }
}

void writeSettings() {
  debugPrint("Writing .INI file\n");
  CIniFile ini(kSettingsFile);
  // One rewrite of the file for all its keys, not one each.
  ini.holdWrites();
  for (int i = 0; i < gSectionCount; i++) {
    if (!gSections[i].write) continue;
    ini.setSection(gSections[i].name);
    gSections[i].write(&ini);
  }
  // The held keys go out here, so failedWrites is tested after this call and not before.
  ini.writeHeld();
  if (!ini.failedWrites) return;
  debugPrintf("**WARNING** The settings could not be saved to %s\n", kSettingsFile);
  if (gSaveFailureTold) return;
  gSaveFailureTold = true;
  plat::messageBox("Quelmar",
                   translateMessage("Quelmar cannot save your settings to system\\quelmar.ini; its folder may be "
                                    "read-only. Changed options last only until the game closes."),
                   plat::MsgButtons::Ok);
}

void resetSettingsSaveWarning() { gSaveFailureTold = false; }
