// The save and load lists (the saves of one storage device, newest first, with a new-save item
// on the save list while there is room), the overwrite confirmation, and the save-slot screens
// that nothing opens.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <vector>

#include "core/menus/menu.h"
#include "core/menus/menuareas.h"
#include "core/menus/menubuild.h"
#include "core/menus/menuitems.h"
#include "core/menus/menusave.h"
#include "core/menus/menusound.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "engine/base/newmsg.h"
#include "wincore/winsave.h"

namespace menuscreenssave {

enum : int32_t {
  // The least free space a device of kind kDeviceStateChecked must report before the save list
  // offers a new save.
  kLeastRoom = 65536,
  kDeviceStateChecked = 1,
};

// a then b, cut to the room of out.
void joinCut(char* out, size_t size, const char* a, const char* b) {
  size_t n = 0;
  // The n + 1 keeps one byte for the terminator, so size must be at least 1. With size 6, "abc"
  // and "defg" give "abcde"; once the room is used up, the second part adds nothing.
  for (const char* part : {a, b})
    for (; *part && n + 1 < size; part++) out[n++] = *part;
  out[n] = 0;
}

int compareSaveItemsEntry(const void* a, const void* b) { return compareSaveItems(a, b); }

// The file's time as a local date; empty when it cannot be converted.
void formatDate(int32_t fileTime, char* out, size_t size) {
  out[0] = 0;
  // Read as unsigned, a time with the top bit set is a date from 2038 on instead of one before
  // 1970. compareSaveItems reads it the same way, so order and shown date agree.
  const time_t when = time_t(uint32_t(fileTime));
  struct tm local {};
  if (!localtime_r(&when, &local)) return;
  // strftime returns 0 when the text does not fit and leaves the buffer's contents undefined, so
  // it is emptied again.
  if (strftime(out, size, "%m/%d %H:%M:%S", &local) == 0) out[0] = 0;
}

// A title the save flow wrote ("<progress> - <time>") keeps what stands up to the space after
// its first dash, where the date follows. A title without a dash (a damaged save's, or one the
// save flow did not write) is followed by the same " - ", so that its words never run into the
// date.
void shortenTitle(const char* title, char* out, size_t size) {
  snprintf(out, size, "%s", title);
  const char* dash = strchr(out, '-');
  if (!dash) {
    joinCut(out, size, title, " - ");
    return;
  }
  // The cut comes two characters after the dash's index, which keeps the dash and the space behind
  // it. In "45% - 1:02" the dash is at 4, so the end is 6 and "45% - " remains. A title that stops
  // there already is left as it is.
  const size_t end = size_t(dash - out) + 2;
  if (end < strlen(out)) out[end] = 0;
}

// Free space is asked for only when the device's kind is kDeviceStateChecked. A device of another
// kind, or one not in the list, counts as having room.
bool hasRoom() {
  for (int i = 0; i < gStorageDeviceCount; i++) {
    if (gStorageDevices[i].id != gMenuState.update.saveDevice) continue;
    if (gStorageDevices[i].kind != kDeviceStateChecked) return true;
    return getStorageDeviceFreeSpace(gMenuState.update.saveDevice) >= kLeastRoom;
  }
  return true;
}

void setListedSlot(int32_t i) {
  SSaveGameMenuItems& slot = gMenuState.saveGameMenuItems[i];
  memset(&slot, 0, sizeof slot);
  // The difficulty name is stored as text in the slot's fields, from field 1 on, cut to 15
  // characters and a terminator.
  snprintf(reinterpret_cast<char*>(&slot.fields[1]), 16, "%s", getDifficultyName(0));
  slot.fields[5] = 1;
}

// Field 5 tells the two kinds of slot apart: -1 here, 1 for a listed save. Field 8 holds the
// slot's own index.
void setEmptySlot(int32_t j) {
  SSaveGameMenuItems& slot = gMenuState.saveGameMenuItems[j];
  memset(&slot, 0, sizeof slot);
  slot.fields[5] = -1;
  slot.fields[8] = j;
}

// Must run straight after the save's row is added, because it selects the last row. A rebuild that
// is not fresh leaves the selection alone. Device and name must both match, the name without
// regard to case.
void selectCurrentSave(const SSaveItem& record, uint8_t fresh) {
  if (fresh && gMenuSave.currentDevice == gMenuState.update.saveDevice &&
      strcasecmp(record.fileName, gMenuSave.currentName) == 0)
    gMenuState.menuSelection = gMenuState.menuItemCount - 1;
}

// The listing; false when it failed (the screen has then gone back and may show the message).
bool listSaves(EMenuId id, std::vector<SSaveItem>& records, int32_t* count) {
  *count = listSaveFiles(gMenuState.update.saveDevice, records.data(), kSaveListSlots);
  if (*count >= 0) return true;
  // The negative count is the error code. Going back comes first so that the message box is
  // stacked on the menu before this one, not on the list that failed. A missing device goes back
  // without a message.
  const int32_t error = *count;
  goBackOneLevel();
  if (error != kStorageNoDevice) {
    char message[kMenuMessageSize];
    snprintf(message, sizeof message,
             translateFormat(id == EMenuId::kLoadList ? "%s\nLoad failed." : "%s\nSave failed."),
             getStorageErrorText(error, gMenuState.update.saveDevice));
    callMessageMenu(message);
  }
  return false;
}

void buildSaveList(EMenuId id, uint8_t fresh) {
  gMenuState.menuPopup = 1;
  setMenuTitle(id == EMenuId::kLoadList ? "LOAD GAME" : "SAVE GAME");
  playFrameSlideSound(1.0f, 1);
  std::vector<SSaveItem> records(kSaveListSlots);
  int32_t n = 0;
  if (!listSaves(id, records, &n)) return;
  if (n == 0 && id == EMenuId::kLoadList) {
    addActionItem(EMenuAction::kNoSaves, translateMessage("No save games found"), nullptr);
    return;
  }
  // Sorting comes before any row is added, since names, actions and labels are all tied to the
  // row's position.
  qsort(records.data(), size_t(n), sizeof(SSaveItem), compareSaveItemsEntry);
  // The new-save row needs a free slot, so together with the saves the list holds at most
  // kSaveListSlots rows.
  if (n < kSaveListSlots && id == EMenuId::kSaveList && hasRoom()) {
    // The empty name sets this row apart from one that stands for a file. It takes kFirstSaveSlot
    // itself, so it must be the first row.
    gMenuSave.slotNames[gMenuState.menuItemCount][0] = 0;
    addActionItem(EMenuAction::kFirstSaveSlot, translateMessage("(New save game)"), nullptr)->extra2 = 0;
  }
  for (int32_t i = 0; i < n; i++) {
    const SSaveItem& record = records[size_t(i)];
    char date[128], title[sizeof record.title], label[kMenuLabelSize];
    formatDate(record.fileTime, date, sizeof date);
    shortenTitle(record.title, title, sizeof title);
    joinCut(label, sizeof label, title, date);
    // The row's position, not i, indexes slotNames and the action. With the new-save row in place,
    // the newest save has i = 0 but position 1.
    const int32_t position = gMenuState.menuItemCount;
    snprintf(gMenuSave.slotNames[position], kSaveFileNameSize, "%s", record.fileName);
    setListedSlot(i);
    SMenuItem* row = addActionItem(menuActionAt(EMenuAction::kFirstSaveSlot, position), label, nullptr);
    row->extra = 0;
    row->extra2 = record.fileTime;
    selectCurrentSave(record, fresh);
  }
}

void buildOverwriteConfirm() {
  gMenuState.menuPopup = 1;
  setMenuTitle("Overwrite save game?");
  // The selection starts on "No", so confirming at once goes back and leaves the old save.
  gMenuState.menuSelection = 1;
  addActionItem(EMenuAction::kSaveOver, translateMessage("Yes"), nullptr);
  addActionItem(EMenuAction::kBack, translateMessage("No"), nullptr);
}

// A title without its play time: every trailing digit and ":" goes.
void titleWithoutTime(const char* title, char* out, size_t size) {
  joinCut(out, size, title, "");
  // Stops at the first other character from the end: "Level 3 - 1:02:33" becomes "Level 3 - ", and
  // the 3 stays behind the dash. A title of digits alone ends up empty.
  size_t n = strlen(out);
  while (n > 0 && ((out[n - 1] >= '0' && out[n - 1] <= '9') || out[n - 1] == ':')) out[--n] = 0;
}

// Builds both slot screens: the saves, newest first, then empty rows up to kSaveListSlots. A
// failed listing goes back a level before it shows its message, as in listSaves.
void buildSaveSlots(EMenuId id, uint8_t fresh) {
  gMenuState.panelDepth = 1;
  std::vector<SSaveItem> records(kSaveListSlots);
  int32_t n = listSaveFiles(gMenuState.update.saveDevice, records.data(), kSaveListSlots);
  if (n < 0) {
    const int32_t error = n;
    goBackOneLevel();
    if (error != kStorageNoDevice) {
      char message[kMenuMessageSize];
      snprintf(message, sizeof message, translateFormat("%s\nSave failed."),
               getStorageErrorText(error, gMenuState.update.saveDevice));
      callMessageMenu(message);
    }
    return;
  }
  qsort(records.data(), size_t(n), sizeof(SSaveItem), compareSaveItemsEntry);
  for (int32_t i = 0; i < n; i++) {
    const SSaveItem& record = records[size_t(i)];
    const int32_t position = gMenuState.menuItemCount;
    snprintf(gMenuSave.slotNames[position], kSaveFileNameSize, "%s", record.fileName);
    setListedSlot(i);
    char label[kMenuLabelSize];
    titleWithoutTime(record.title, label, sizeof label);
    // On kSaveSlots each row has its own action, from which its slot follows; on the other screen
    // the rows share kSlot.
    const EMenuAction action =
        id == EMenuId::kSaveSlots ? menuActionAt(EMenuAction::kFirstSaveSlot, position) : EMenuAction::kSlot;
    SMenuItem* row = addActionItem(action, label, nullptr);
    row->extra = 0;
    row->extra2 = record.fileTime;
    selectCurrentSave(record, fresh);
  }
  // Clearing the name drops what an earlier build may have left in this slot. The index j matches
  // the row because one row was added for each save before it.
  for (int32_t j = n; j < kSaveListSlots; j++) {
    gMenuSave.slotNames[j][0] = 0;
    addActionItem(EMenuAction::kNewGame, translateMessage("< EMPTY SAVE SLOT >"), nullptr);
    setEmptySlot(j);
  }
  if (id == EMenuId::kSaveSlots) {
    addActionItem(EMenuAction::kCopySave, translateMessage("Copy"), nullptr);
    addActionItem(EMenuAction::kDeleteSave, translateMessage("Delete"), nullptr);
  }
}

void buildEmptySlots() {
  for (int i = 0; i < 8; i++) addActionItem(EMenuAction::kEmptySlot, translateMessage("< EMPTY SAVE SLOT >"), nullptr);
}

}  // namespace menuscreenssave

// Compares instead of subtracting, since the difference of two unsigned times need not fit an int.
// Equal times give 0, and qsort then promises no order between them.
int compareSaveItems(const void* a, const void* b) {
  const uint32_t ta = uint32_t(static_cast<const SSaveItem*>(a)->fileTime);
  const uint32_t tb = uint32_t(static_cast<const SSaveItem*>(b)->fileTime);
  return ta > tb ? -1 : ta < tb ? 1 : 0;
}

bool buildSaveScreen(EMenuId id, uint8_t fresh) {
  using namespace menuscreenssave;
  switch (id) {
    case EMenuId::kLoadList:
    case EMenuId::kSaveList: buildSaveList(id, fresh); return true;
    case EMenuId::kOverwriteConfirm: buildOverwriteConfirm(); return true;
    case EMenuId::kSaveSlots:
    case EMenuId::kSlotList: buildSaveSlots(id, fresh); return true;
    case EMenuId::kEmptySlots: buildEmptySlots(); return true;
    default: return false;
  }
}
