// The file chooser, the disk browser, the read-only check and the save-name box.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/dosio.h"
#include "engine/base/newmsg.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "shape/edtools.h"
#include "shape/inputstring.h"
#include "shape/picklist.h"

namespace {

using K = CEditorTools;

// Counts the terminating zero, so the longest path kept is 259 characters.
constexpr int kPathSize = 260;
// chooseFile and askSaveName write up to this many bytes through fileName, which carries no size
// of its own.
constexpr int kNameSize = 256;  // the callers' file name buffers

std::string joinPath(const char* directory, const char* name) {
  if (directory && *directory) return std::string(directory) + '\\' + name;
  return name;
}

// Copies a path into a kPathSize buffer; one that does not fit is refused rather than cut.
bool setPath(char* out, const char* text) {
  // out is left untouched on failure, which lets browseFile stay in its folder when a new one is
  // too long.
  size_t length = strlen(text);
  if (length >= size_t(kPathSize)) return false;
  memcpy(out, text, length + 1);
  return true;
}

// The read-only prompt: 1 to write (the bit cleared), 0 not to save.
int askAboutReadOnly(const char* path) {
  // Attributes of -1, as for a file that does not exist yet, count as writable: there is no bit to
  // clear.
  int32_t attributes = getFileAttributes(nullptr, path);
  if (attributes == -1 || !(attributes & kAttrReadOnly)) return 1;
  char title[kPathSize + 20];
  snprintf(title, sizeof title, "%s is read-only", path);
  CPickList list;
  list.add("Clear the read-only bit");
  list.add("Don't save");
  // Anything but the first row, a cancelled list included, means the file is not saved.
  if (list.run(title, 0, 0) != 0) return 0;
  if (!setFileReadOnly(path, 0)) {
    // Reporting success here would let the save fail later without a word.
    K::error("Can't clear the read-only bit of %s", path);
    return 0;
  }
  return 1;
}

// A typed path taken from the folder being browsed: backslashes as slashes, a relative one joined to the folder,
// and "." and ".." folded away, so the browser's folder always stays absolute.
std::string resolveTypedPath(const char* directory, const char* typed) {
  std::string text(typed);
  for (char& c : text)
    if (c == '\\') c = '/';
  if (text.empty() || text[0] != '/') text = std::string(directory) + "/" + text;
  std::string out;
  size_t at = 0;
  // Each round takes one part between slashes; empty parts, from doubled or trailing slashes, are
  // skipped. In /a/b the typed text ..\c becomes /a/b/../c and folds to /a/c. A .. at the root has
  // nothing to erase and stays there.
  while (at <= text.size()) {
    size_t end = text.find('/', at);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(at, end - at);
    if (part == "..") {
      size_t slash = out.rfind('/');
      out.erase(slash == std::string::npos ? 0 : slash);
    } else if (!part.empty() && part != ".") {
      out += "/" + part;
    }
    at = end + 1;
  }
  return out.empty() ? "/" : out;
}

void closeWindow() {
  K::resetInput();
  if (gRenderReady) CMini3D::lockFrameBuffer();
  K::paintWindowBackground();
  CMini3D::unlockFrameBuffer();
  K::popWindow();
}

}  // namespace

int CEditorTools::chooseFile(const char* title, const char* directory, const char* pattern, char* fileName,
                             int flags) {
  CPickList list;
  beginBusy();
  list.listFiles(directory, pattern);
  endBusy();
  if (list.count == 0) {
    error("%s", translateMessage("No files found"));
    return 0;
  }
  // Sorted before the search, since start must be the row's place in the list as shown.
  list.sortAll();
  int start = 0;
  // Bit 0 of flags asks for fileName to be preselected, ignoring case; with no match start stays
  // -1.
  if (flags & 1) {
    start = -1;
    for (int i = 0; i < list.count && start < 0; i++) {
      char key[520];
      fileRowKey(list.get(i), key, sizeof key);
      if (!strcasecmp(key, fileName)) start = i;
    }
  }
  int chosen = list.run(title, start, 0);
  if (chosen < 0) return 0;
  char key[kNameSize];  // a name.ext from the disk or a pod fits
  fileRowKey(list.get(chosen), key, sizeof key);
  // fileName is written after a choice has been made, so a cancelled list leaves the caller's name
  // alone.
  snprintf(fileName, kNameSize, "%s", key);
  return 1;
}

int CEditorTools::checkWritable(const char* directory, const char* fileName) {
  return askAboutReadOnly(joinPath(directory, fileName).c_str());
}

// The open-file dialog has no form here: the kit's browser serves in every mode. It keeps its
// own directory, so the process's current folder never changes under the file reader.
int CEditorTools::browseFile(const char* title, const char* pattern, char* path, int flags) {
  char directory[kPathSize], name[kPathSize] = "";
  if (!getCurrentDirectory(directory)) {
    error("Error getting current directory.");
    return 0;
  }
  if (flags & 1) {
    char given[kPathSize];
    snprintf(given, sizeof given, "%s", path);
    for (char* p = given; *p; p++)
      if (*p == '\\') *p = '/';
    // Splits the given path at its last slash: with /w as the current directory, data\maps\x.raw
    // starts in /w/data/maps with x.raw as the name to select.
    char* slash = strrchr(given, '/');
    if (slash) {
      *slash = '\0';
      snprintf(name, sizeof name, "%s", slash + 1);
      if (given[0] == '/')
        snprintf(directory, sizeof directory, "%s", given);
      else if (given[0]) {
        char joined[kPathSize * 2];
        snprintf(joined, sizeof joined, "%s/%s", directory, given);
        setPath(directory, joined);  // too long to enter: the browser starts where it is
      }
    } else {
      snprintf(name, sizeof name, "%s", given);
    }
    // A name that is itself a directory is entered.
    char inner[kPathSize * 2];
    snprintf(inner, sizeof inner, "%s/%s", directory, name);
    int32_t attributes = name[0] ? getFileAttributes(nullptr, inner) : -1;
    if (attributes != -1 && (attributes & kAttrDirectory) && setPath(directory, inner)) name[0] = '\0';
  }
  const char* wanted = pattern ? pattern : "*.*";
  bool firstPass = true;
  for (;;) {
    char listTitle[kPathSize * 2];
    snprintf(listTitle, sizeof listTitle, "%s\n%s", title ? title : "", directory);
    CPickList list;
    char search[kPathSize * 2];
    snprintf(search, sizeof search, "%s/%s", directory, wanted);
    CFileFinder finder;
    for (bool ok = finder.findFirst(search); ok; ok = finder.findNext()) {
      if (finder.attributes & kAttrDirectory) continue;
      char base[256], extension[256] = "";
      snprintf(base, sizeof base, "%s", finder.name);
      // Splits at the last dot, so a.b.txt gives the fields A.B and TXT once the row is
      // upper-cased.
      if (char* dot = strrchr(base, '.')) {
        snprintf(extension, sizeof extension, "%s", dot + 1);
        *dot = '\0';
      }
      char when[31];
      formatFileRowTime(finder.time, when, sizeof when);
      char row[600];
      snprintf(row, sizeof row, "%s\t%s\t%d\t%s", base, extension, int(finder.size), when);
      for (char* p = row; *p; p++) *p = char(toupper(uint8_t(*p)));
      list.add(row);
    }
    list.sortAll();
    // The row layout rests on this count: files come first, then ".." at row files, then the
    // folders, and "(Change Path)" last. The tests on chosen below depend on that order.
    int files = list.count;
    int start = -1;
    // The given name is looked for in the starting folder alone, not after a move to another one.
    if (firstPass && name[0])
      for (int i = 0; i < files && start < 0; i++) {
        char key[520];
        fileRowKey(list.get(i), key, sizeof key);
        if (!strcasecmp(key, name)) start = i;
      }
    firstPass = false;
    list.add("..\t\t(DIR)");
    // A second search with its own pattern, as folders are listed whether or not they match the
    // wanted one.
    snprintf(search, sizeof search, "%s/*.*", directory);
    for (bool ok = finder.findFirst(search); ok; ok = finder.findNext()) {
      if (!(finder.attributes & kAttrDirectory)) continue;
      char row[600];
      snprintf(row, sizeof row, "%s\t\t(DIR)", finder.name);
      for (char* p = row; *p; p++) *p = char(toupper(uint8_t(*p)));
      list.add(row);
    }
    // Sorts the folders alone, leaving ".." at row files above them. The difference counts ".." as
    // well, so more than 2 means at least two folders.
    if (list.count - files > 2) list.sort(files + 1, list.count - 1);
    list.add("(Change Path)");
    int chosen = list.run(listTitle, start, 0);
    if (chosen < 0) return 0;
    const char* row = list.get(chosen);
    if (chosen < files) {
      char key[kNameSize];  // a name.ext from the disk fits
      fileRowKey(row, key, sizeof key);
      // The rows are upper-cased; the disk's own spelling is found again by a case-blind match.
      snprintf(search, sizeof search, "%s/%s", directory, key);
      char found[256];
      snprintf(found, sizeof found, "%s", key);
      for (bool ok = finder.findFirst(search); ok; ok = finder.findNext()) snprintf(found, sizeof found, "%s", finder.name);
      char chosenPath[kPathSize * 2];
      snprintf(chosenPath, sizeof chosenPath, "%s/%s", directory, found);
      // A cut path would name some other file.
      if (setPath(path, chosenPath)) return 1;
      error("Path too long: %s", chosenPath);
      continue;
    }
    if (chosen == list.count - 1) {
      char typed[kPathSize] = "";
      // Asks until a real folder is given or the box is cancelled; either way the outer loop lists
      // directory again, changed or not. setPath comes last in the test, so a rejected path does
      // not get into directory.
      while (inputBox("Enter new path", typed, sizeof typed, 0, 0)) {
        const std::string wantedPath = resolveTypedPath(directory, typed);
        int32_t attributes = getFileAttributes(nullptr, wantedPath.c_str());
        if (attributes != -1 && (attributes & kAttrDirectory) && setPath(directory, wantedPath.c_str())) break;
        error("Can't change to %s", typed);
      }
      continue;
    }
    char entry[256];
    list.getField(entry, chosen, 0, sizeof entry);
    if (!strcmp(entry, "..")) {
      // Cuts off the last part: /a/b becomes /a. When the one slash left is the leading one, as in
      // /a or at the root, the result is /.
      char* slash = strrchr(directory, '/');
      if (slash && slash != directory)
        *slash = '\0';
      else
        snprintf(directory, sizeof directory, "/");
    } else {
      // Directory rows are upper-cased too: find the entry's own spelling.
      snprintf(search, sizeof search, "%s/%s", directory, entry);
      char real[256];
      snprintf(real, sizeof real, "%s", entry);
      for (bool ok = finder.findFirst(search); ok; ok = finder.findNext()) snprintf(real, sizeof real, "%s", finder.name);
      char joined[kPathSize * 2];
      // The root already ends in a slash, so none is added there: the folder maps gives /maps, not
      // //maps.
      snprintf(joined, sizeof joined, "%s%s%s", directory, strcmp(directory, "/") ? "/" : "", real);
      if (!setPath(directory, joined)) error("Can't change to %s", joined);
    }
  }
}

// Two states share the loop: editing, and confirming once a name is entered. Returns 1 with
// fileName filled, or 0 with it emptied, so a name passed in does not survive a cancel.
int CEditorTools::askSaveName(const char* title, const char* directory, const char* extension, char* fileName,
                              int flags) {
  refreshMetrics();
  int l = letterHeight();
  openCentredWindow(30 * cellWidth(), 2 * l, title, 0);
  CInputString field;
  field.init((flags & 1) ? fileName : nullptr, 32, 0);
  int oldMask = swapKeyMask(511);
  resetInput();
  bool confirming = false;
  int answer = -1;
  while (answer < 0) {
    CMini3D::lockFrameBuffer();
    paintWindow();
    for (char* p = field.text; *p; p++) *p = char(toupper(uint8_t(*p)));
    const int* clip = CMini3D::clipRect;
    int x0 = clip[0], y0 = clip[1];
    if (directory && *directory) {
      char line[kPathSize + 40];
      snprintf(line, sizeof line, "%s%s", translateMessage("Directory: "), directory);
      gEdFont->print(line, x0, y0, gEdColours[14], 0);
    }
    const char* label = translateMessage("Filename: ");
    gEdFont->print(label, x0, y0 + l, gEdColours[confirming ? 15 : 14], 0);
    field.draw(x0 + int(gEdFont->textWidth(label)), y0 + l);
    CMini3D::unlockFrameBuffer();
    showFrame();
    // Handled after the frame is drawn, so the finished name with its extension is on screen
    // before the read-only prompt opens. A refusal goes back to editing rather than ending the
    // box.
    if (confirming) {
      if (askAboutReadOnly(joinPath(directory, field.text).c_str()))
        answer = 1;
      else
        confirming = false;
      continue;
    }
    bool cancel = quitRequested();
    while (!cancel && !confirming && hasTypedChar()) {
      int c = getChar();
      if (c == 27) {
        cancel = true;
      } else if (c == '\r' || c == '\n') {
        if (field.length > 0) {
          // A name without a dot gets the extension, and a dot if extension does not start with
          // one: LEVEL typed straight through, with raw or .raw, ends as LEVEL.RAW after the
          // upper-casing.
          if (!strchr(field.text, '.')) {
            const char* ext = extension ? extension : "";
            if (ext[0] != '.') field.insertChar('.', 1);
            for (const char* p = ext; *p; p++) field.insertChar(*p, 1);
          }
          field.caret = field.length;
          field.collapseSelection();
          confirming = true;
        }
      } else if (c == 8) {
        field.backspace();
      } else if (c >= 0x20 && c <= 0x7E && c != ' ' && c != '\\' && c != '/' && c != ':') {
        // A name, not a path: neither folder separator the file layer takes, nor a drive.
        field.deleteSelection();
        field.insertChar(c, 1);
        field.collapseSelection();
      }
    }
    // Skipped once the name is entered or the box cancelled, so held keys cannot alter a name
    // about to be checked.
    if (!cancel && !confirming) {
      field.processKeys();
      if (headlessGiveUp()) cancel = true;
    }
    if (cancel) {
      fileName[0] = '\0';
      answer = 0;
    }
  }
  if (answer == 1) {
    for (char* p = field.text; *p; p++) *p = char(toupper(uint8_t(*p)));
    snprintf(fileName, kNameSize, "%.*s", kNameSize - 1, field.text);  // the field holds far fewer
  }
  swapKeyMask(oldMask);
  closeWindow();
  return answer;
}
