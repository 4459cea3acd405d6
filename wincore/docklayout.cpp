// Dock layouts: the docked state, side, sizes and positions of named dockable windows, captured
// from the windows, applied to them and kept in ini files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/base/fatal.h"
#include "engine/base/ini.h"
#include "wincore/dockablewindow.h"

namespace {

// Copies the docking state of named windows into records, puts it back, and moves the records to
// and from ini sections. A list is first filled with names by addDockLayout; capture, apply, read
// and write then walk that list and look each window or section up by name. The ten values of a
// record are handled as an array, so these keys must stay in the order of the fields in
// SDockLayout. A value of -1 means unset throughout.
const char* const kKeys[10] = {"dockPriority", "visible",  "docked",    "dockSide",    "floatSizeX",
                               "floatSizeY",   "floatPosX", "floatPosY", "dockedSizeX", "dockedSizeY"};

// Window coordinates travel in 16-bit message words: no size or place lies beyond this.
constexpr int32_t kMaxLayoutExtent = 32767;

// Relies on ten adjacent 32-bit fields starting at dockPriority; the header's size check (64 + 10
// * 4 = 104) would catch an added field or padding.
int32_t* valuesOf(SDockLayout* layout) { return &layout->dockPriority; }
const int32_t* valuesOf(const SDockLayout* layout) { return &layout->dockPriority; }

}  // namespace

SDockLayout::SDockLayout() {
  std::memset(name, 0, sizeof name);
  for (int i = 0; i < 10; i++) valuesOf(this)[i] = -1;
}

int findDockLayout(const SDockLayoutList* list, const char* name) {
  for (int i = 0; i < list->count; i++)
    if (std::strcmp(list->records[i].name, name) == 0) return i;
  return -1;
}

// Growing may move the whole array, so pointers to records do not survive this call. Names should
// fit 63 characters, as the stored copy is cut there.
int addDockLayout(SDockLayoutList* list, const char* name) {
  if (findDockLayout(list, name) >= 0) return 0;
  auto* grown = static_cast<SDockLayout*>(std::realloc(list->records, sizeof(SDockLayout) * size_t(list->count + 1)));
  if (!grown) FATAL("Out of memory");
  list->records = grown;
  SDockLayout* added = new (&grown[list->count]) SDockLayout();
  std::snprintf(added->name, sizeof added->name, "%s", name);
  list->count++;
  return 1;
}

void clearDockLayouts(SDockLayoutList* list) {
  // Matches the realloc in addDockLayout. The list is left empty and can be filled again.
  std::free(list->records);
  list->records = nullptr;
  list->count = 0;
}

void captureDockLayout(CDockableWindow* w, SDockLayout* layout) {
  char name[64];
  // The reset below clears the name too, so it is saved and put back. For a null window the record
  // keeps its name with all values at -1.
  std::memcpy(name, layout->name, sizeof name);
  *layout = SDockLayout();
  std::memcpy(layout->name, name, sizeof name);
  if (!w) return;
  layout->dockPriority = w->dockPriority;
  layout->visible = w->isVisibleStyle() ? 1 : 0;
  layout->docked = w->docked;
  layout->dockSide = w->dockSide;
  layout->floatSizeX = w->floatWidth;
  layout->floatSizeY = w->floatHeight;
  layout->floatPosX = w->floatX;
  layout->floatPosY = w->floatY;
  layout->dockedSizeX = w->dockedWidth;
  layout->dockedSizeY = w->dockedHeight;
}

void captureDockLayouts(SDockLayoutList* list) {
  for (int i = 0; i < list->count; i++)
    captureDockLayout(gWindowManager->findDockable(list->records[i].name), &list->records[i]);
}

void applyDockLayout(CDockableWindow* w, const SDockLayout& l) {
  if (!w) return;
  if (l.dockPriority >= 0) w->dockPriority = l.dockPriority;
  // Hiding comes before setDocked, which would otherwise show the window again; showing waits
  // until the end, when the window is in place. With -1, visibility is left as it is.
  if (l.visible == 0) w->show(false);
  if (l.docked >= 0) w->docked = l.docked ? 1 : 0;
  if (l.dockSide >= 0) w->dockSide = l.dockSide;
  // A size or place beyond any window's reach (a damaged file) is skipped like a missing key.
  auto take = [](int32_t value, int32_t* field) {
    // Accepts 0 to 32767; both -1 and 40000 leave the window's current value.
    if (value >= 0 && value <= kMaxLayoutExtent) *field = value;
  };
  take(l.floatSizeX, &w->floatWidth);
  take(l.floatSizeY, &w->floatHeight);
  take(l.floatPosX, &w->floatX);
  take(l.floatPosY, &w->floatY);
  take(l.dockedSizeX, &w->dockedWidth);
  take(l.dockedSizeY, &w->dockedHeight);
  // The fields above were only assigned; this call changes the style, parent and position to match
  // them.
  w->setDocked(w->docked);
  if (l.visible > 0) w->show(true);
}

void applyDockLayouts(const SDockLayoutList* list) {
  // Holds the size-move depth up, so the closing broadcast comes after the last window and not in
  // between.
  gWindowManager->beginLayoutBatch();
  for (int i = 0; i < list->count; i++)
    applyDockLayout(gWindowManager->findDockable(list->records[i].name), list->records[i]);
  gWindowManager->endLayoutBatch();
}

void readDockLayout(SDockLayout* layout, CIniFile* ini) {
  for (int i = 0; i < 10; i++) {
    // Set afresh for each key, so a missing one yields -1 and not the value of the key before.
    int32_t value = -1;
    ini->getInt(kKeys[i], &value);
    valuesOf(layout)[i] = value;
  }
}

void writeDockLayout(const SDockLayout& layout, CIniFile* ini) {
  for (int i = 0; i < 10; i++) ini->setInt(kKeys[i], valuesOf(&layout)[i]);
}

namespace {

void selectSection(CIniFile* ini, const char* prefix, const char* name) {
  char section[256];
  // The prefix "Dock_" and the name "Tools" give "Dock_Tools". The section holds 255 characters,
  // so with a 63-character name the prefix may have up to 192.
  std::snprintf(section, sizeof section, "%s%s", prefix ? prefix : "", name);
  ini->setSection(section);
}

}  // namespace

void readDockLayouts(SDockLayoutList* list, CIniFile* ini, const char* prefix) {
  for (int i = 0; i < list->count; i++) {
    // Must precede the read, because the keys carry no window name and only the section tells the
    // records apart. The ini object is left on the last section.
    selectSection(ini, prefix, list->records[i].name);
    readDockLayout(&list->records[i], ini);
  }
}

void writeDockLayouts(const SDockLayoutList* list, CIniFile* ini, const char* prefix) {
  for (int i = 0; i < list->count; i++) {
    selectSection(ini, prefix, list->records[i].name);
    // Unset values are written as -1, which reads back as unset.
    writeDockLayout(list->records[i], ini);
  }
}
