#include "engine/base/ini.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/cnumbers.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "platform/os/files.h"

namespace {

constexpr int kLineSize = 256;  // 255 characters and the terminator

void copyCut(char* out, const char* text, int size) {
  if (size <= 0) return;
  if (!text) text = "";
  snprintf(out, size_t(size), "%s", text);
}

bool isSectionLine(const char* line, const char* header) { return strcasecmp(line, header) == 0; }

// The key part of a key line (before its first "="), compared in full without regard to case.
// A line without "=" is no key line.
const char* valueIfKey(const char* line, const char* key) {
  const char* equals = strchr(line, '=');
  if (!equals) return nullptr;
  size_t length = size_t(equals - line);
  if (length != strlen(key) || strncasecmp(line, key, length) != 0) return nullptr;
  return equals + 1;
}

// "%d": blanks, an optional sign and digits; out-of-range text saturates instead of wrapping. rest,
// when given, receives the first character not taken.
bool parseInt(const char* text, int32_t* value, const char** rest = nullptr) {
  char* end;
  long long v = strtoll(text, &end, 10);
  if (end == text) return false;
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  *value = int32_t(v);
  if (rest) *rest = end;
  return true;
}

// ---- The text of an ini file, read once per change of the file.
// Lines are found as the text-mode reader finds them (LF, CR LF and a lone CR end a line); each
// keeps its bytes for rewrites, and its text as a 255-character line reader sees it.
struct SIniLine {
  size_t start, end;  // the raw bytes, line end included
  bool ended;         // a line end follows the text
  std::string text;   // cut at 255 characters and at a zero byte
};

struct SIniText {
  std::string name;  // as the callers name the file
  plat::FileStatus status;
  std::string bytes;
  std::vector<SIniLine> lines;
  bool known = false;
  // File times are coarse: a file written in the last moments before it was read may change
  // again without its status showing it, so such a text is read again next time.
  bool settled = false;
};

constexpr int64_t kSettleNanoseconds = 2000000000;

bool isSettled(const plat::FileStatus& status) {
  int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  return status.timeNanoseconds <= now - kSettleNanoseconds;
}

// A few files are enough: the settings and whatever a tool reads beside them.
constexpr int kCachedFiles = 4;
SIniText gCache[kCachedFiles];
int gNextCacheSlot = 0;

void splitLines(SIniText* t) {
  t->lines.clear();
  const std::string& b = t->bytes;
  size_t at = 0;
  while (at < b.size()) {
    size_t stop = at;
    while (stop < b.size() && b[stop] != '\n' && b[stop] != '\r') stop++;
    SIniLine line;
    line.start = at;
    line.ended = stop < b.size();
    size_t next = stop;
    if (next < b.size()) next += (b[next] == '\r' && next + 1 < b.size() && b[next + 1] == '\n') ? 2 : 1;
    line.end = next;
    size_t length = std::min<size_t>(stop - at, kLineSize - 1);
    line.text.assign(b, at, length);
    size_t zero = line.text.find('\0');
    if (zero != std::string::npos) line.text.resize(zero);
    t->lines.push_back(std::move(line));
    at = next;
  }
}

// The disk file behind a name and its status; false when it is not a plain disk file of its own.
bool diskStatus(const char* fileName, SFileInfo* info, plat::FileStatus* status) {
  if (!findFileInfoIn(nullptr, fileName, info)) return false;
  return !info->inPod && plat::fileStatus(info->path, status);
}

bool sameFile(const plat::FileStatus& a, const plat::FileStatus& b) {
  return a.size == b.size && a.timeNanoseconds == b.timeNanoseconds && a.device == b.device &&
         a.identity == b.identity;
}

// The file's text: from the cache while the file is as it was, else read again. Null when the
// file cannot be found or read.
const SIniText* iniText(const char* fileName) {
  static SIniText uncached;  // a file inside a pod: read on every call
  SFileInfo info = {};
  plat::FileStatus status;
  bool onDisk = diskStatus(fileName, &info, &status);
  if (onDisk)
    for (SIniText& t : gCache)
      if (t.known && t.settled && t.name == fileName && sameFile(t.status, status)) return &t;
  if (!info.path[0]) return nullptr;

  SIniText* t = &uncached;
  if (onDisk) {
    t = nullptr;
    for (SIniText& c : gCache)
      if (c.known && c.name == fileName) t = &c;
    if (!t) {
      t = &gCache[gNextCacheSlot];
      gNextCacheSlot = (gNextCacheSlot + 1) % kCachedFiles;
    }
  }
  t->known = false;
  CInStreamFile in;
  if (!in.openFileInfo(&info, 1)) return nullptr;
  t->bytes.assign(size_t(info.size > 0 ? info.size : 0), '\0');
  if (info.size > 0 && in.read(t->bytes.data(), info.size) != info.size) return nullptr;
  in.close();
  splitLines(t);
  t->name = fileName;
  t->status = status;
  t->known = onDisk;
  t->settled = isSettled(status);
  return t;
}

// After our own write the cache holds what was written, under the file's new status.
void rememberWritten(const char* fileName, std::string bytes) {
  SFileInfo info = {};
  plat::FileStatus status;
  SIniText* t = nullptr;
  for (SIniText& c : gCache)
    if (c.known && c.name == fileName) t = &c;
  if (!diskStatus(fileName, &info, &status)) {
    if (t) t->known = false;
    return;
  }
  if (!t) {
    t = &gCache[gNextCacheSlot];
    gNextCacheSlot = (gNextCacheSlot + 1) % kCachedFiles;
  }
  t->bytes = std::move(bytes);
  splitLines(t);
  t->name = fileName;
  t->status = status;
  t->known = true;
  t->settled = isSettled(status);
}

// New and changed lines end as the program has always written them.
void putNewLine(std::string* out, const std::string& text) {
  out->append(text);
  out->append("\r\n");
}

// An unchanged line goes out as it came in; only a last line without a line end gets one when
// more follows.
void putOldLine(std::string* out, const SIniText& t, const SIniLine& line) {
  out->append(t.bytes, line.start, line.end - line.start);
  if (!line.ended) out->append("\r\n");
}

enum ERewrite { kRewriteWrite, kRewriteUnchanged };

// The whole file with one key set.
ERewrite buildRewrite(const char* section, const char* key, const char* value, const SIniText* t,
                      std::string* out) {
  char header[kLineSize + 8];
  snprintf(header, sizeof header, "[%s]", section);
  // A key line is read back as at most 255 characters; longer ones have always been written cut.
  std::string keyLine = std::string(key) + "=" + value;
  if (keyLine.size() > size_t(kLineSize - 1)) keyLine.resize(size_t(kLineSize - 1));

  if (!t) {
    putNewLine(out, header);
    putNewLine(out, keyLine);
    return kRewriteWrite;
  }

  size_t n = t->lines.size();
  size_t i = 0;
  bool found = false;
  bool lastEmpty = false;
  for (; i < n; i++) {
    putOldLine(out, *t, t->lines[i]);
    lastEmpty = t->lines[i].text.empty();
    if (isSectionLine(t->lines[i].text.c_str(), header)) {
      found = true;
      i++;
      break;
    }
  }
  if (!found) {
    if (n > 0 && !lastEmpty) putNewLine(out, "");
    putNewLine(out, header);
  }

  // Inside the section: empty lines are held back so that a new key lands right after the
  // section's last non-empty line.
  size_t heldFrom = i;
  bool replaced = false;
  if (found) {
    for (; i < n; i++) {
      const SIniLine& line = t->lines[i];
      if (line.text[0] == '[') break;
      if (line.text.empty()) continue;
      for (; heldFrom < i; heldFrom++) putOldLine(out, *t, t->lines[heldFrom]);
      if (const char* old = valueIfKey(line.text.c_str(), key)) {
        if (strcmp(old, value) == 0) return kRewriteUnchanged;
        putNewLine(out, keyLine);
        replaced = true;
        heldFrom = ++i;
        break;
      }
      putOldLine(out, *t, line);
      heldFrom = i + 1;
    }
  }
  if (!replaced) putNewLine(out, keyLine);
  for (; heldFrom < i; heldFrom++) putOldLine(out, *t, t->lines[heldFrom]);
  for (; i < n; i++) putOldLine(out, *t, t->lines[i]);
  return kRewriteWrite;
}

// The rename that replaced a file lasts only once its folder is on the disk.
void syncFolderOf(const char* fileName) {
  char folder[kMaxPath];
  copyCut(folder, fileName, sizeof folder);
  char* slash = strrchr(folder, '\\');
  if (char* other = strrchr(folder, '/'); other && (!slash || other > slash)) slash = other;
  if (slash)
    *slash = 0;
  else
    copyCut(folder, ".", sizeof folder);
  plat::syncFolder(folder[0] ? folder : "/");
}

// The file replaced by a new text. The text goes to a temporary file that replaces the old one
// only once it is complete, so a failed write never leaves a half-written file, and the temporary
// file is removed on every path, the fatal one included.
bool replaceIni(const char* fileName, std::string built) {
  // A read-only file cannot be written: the new text replaces it only where it could have been
  // written in place.
  plat::FileStatus existing;
  if (plat::fileStatus(fileName, &existing) && existing.readOnly) {
    debugPrintf("Can't create %s - file is read only\n", fileName);
    return false;
  }
  char tempName[kMaxPath + 8];
  if (snprintf(tempName, sizeof tempName, "%s.$new$", fileName) >= int(sizeof tempName)) return false;
  // Write errors are not fatal while the temporary file is written, so that it is removed first.
  int fatalWriteErrors = gFatalWriteErrors;
  gFatalWriteErrors = 0;
  bool opened = false, written = false;
  {
    COutStreamFile file;
    opened = file.openPath(tempName, "wb");
    if (opened) {
      written = file.write(built.data(), int(built.size())) == int(built.size()) && file.sync();
      // A file that did not reach the disk whole never replaces the settings.
      written = file.close() && written;
      if (!written) deleteFile(tempName);
    }
  }
  gFatalWriteErrors = fatalWriteErrors;
  if (opened && !written && fatalWriteErrors == 1) FATAL("Error writing file '%s'", tempName);
  if (!written) return false;
  if (!renameFile(tempName, fileName)) {
    deleteFile(tempName);
    return false;
  }
  syncFolderOf(fileName);
  rememberWritten(fileName, std::move(built));
  return true;
}

// The rewrite of one key.
bool rewriteIni(const char* section, const char* key, const char* value, const char* fileName) {
  if (!value) value = "";
  std::string built;
  if (buildRewrite(section, key, value, iniText(fileName), &built) == kRewriteUnchanged) return true;
  return replaceIni(fileName, std::move(built));
}

// The key's value in a text: true when the section holds it.
bool findIniValue(const SIniText& t, const char* section, const char* key, char* out, int size) {
  char header[kLineSize + 8];
  snprintf(header, sizeof header, "[%s]", section);
  bool inSection = false;
  for (const SIniLine& line : t.lines) {
    if (!inSection) {
      inSection = isSectionLine(line.text.c_str(), header);
      continue;
    }
    if (line.text[0] == '[') break;
    if (const char* value = valueIfKey(line.text.c_str(), key)) {
      copyCut(out, value, size);
      return true;
    }
  }
  return false;
}

SIniText textOf(std::string bytes) {
  SIniText t;
  t.bytes = std::move(bytes);
  splitLines(&t);
  return t;
}

}  // namespace

bool readIniString(const char* section, const char* key, const char* defaultValue, char* out, int size,
                   const char* fileName) {
  copyCut(out, defaultValue, size);
  const SIniText* t = iniText(fileName);
  return t && findIniValue(*t, section, key, out, size);
}

int readIniInt(const char* section, const char* key, int defaultValue, const char* fileName) {
  char text[kLineSize];
  if (!readIniString(section, key, nullptr, text, sizeof text, fileName)) FATAL("Bad ini read!");
  int32_t value = 0;
  parseInt(text, &value);
  return value;
}

bool writeIniString(const char* section, const char* key, const char* value, const char* fileName) {
  if (!key || !*key) return false;
  return rewriteIni(section, key, value, fileName);
}

// ---------------------------------------------------------------------------------------------
// CIniFile

CIniFile::CIniFile(const char* fileName_, const char* section_) {
  copyCut(fileName, fileName_, sizeof fileName);
  copyCut(section, section_, sizeof section);
}

CIniFile::~CIniFile() { writeHeld(); }

void CIniFile::setSection(const char* name) { copyCut(section, name, sizeof section); }

int CIniFile::getString(const char* key, char* buffer, int size) {
  if (!fileName[0]) FATAL("CIniFile::getString - filename not set!");
  if (!section[0]) FATAL("CIniFile::getString - section not set!");
  char value[kLineSize];
  if (heldText) {
    if (!findIniValue(textOf(heldBytes), section, key, value, sizeof value)) return 0;
  } else if (!readIniString(section, key, nullptr, value, sizeof value, fileName)) {
    return 0;
  }
  copyCut(buffer, value, size);
  return 1;
}

int CIniFile::setString(const char* key, const char* value) {
  if (!fileName[0]) FATAL("CIniFile::setString - filename not set!");
  if (!section[0]) FATAL("CIniFile::setString - section not set!");
  if (!key || !*key) return 0;
  if (holding) {
    std::string built;
    const SIniText held = textOf(heldBytes);
    if (buildRewrite(section, key, value ? value : "", heldText ? &held : iniText(fileName), &built) ==
        kRewriteWrite) {
      heldBytes = std::move(built);
      heldText = true;
      heldChanges++;
    }
    return 1;
  }
  if (rewriteIni(section, key, value, fileName)) return 1;
  failedWrites++;
  return 0;
}

void CIniFile::holdWrites() { holding = true; }

bool CIniFile::writeHeld() {
  const int32_t changes = heldChanges;
  std::string bytes = std::move(heldBytes);
  holding = heldText = false;
  heldChanges = 0;
  heldBytes.clear();
  if (!changes || replaceIni(fileName, std::move(bytes))) return true;
  failedWrites += changes;
  return false;
}

namespace {

// Only blanks after a number: "1,5" or "12 dB" is no number as a whole.
bool restIsBlank(const char* text) {
  while (*text == ' ' || *text == '\t' || *text == '\r') text++;
  return *text == 0;
}

// A value that is not a number as a whole leaves the variable as it was; a hand-edited file would
// otherwise lose it without a word (and have it rewritten at the next save of the settings).
void logNotANumber(const char* fileName, const char* section, const char* key, const char* text, double kept) {
  debugPrintf("**WARNING** %s [%s]: %s=%s is not a number; %g is used\n", fileName, section, key, text, kept);
}

// The key's text read whole by parse; a text that is no number keeps *value and is logged.
template <class T, class Parse>
int readNumber(const char* fileName, const char* section, const char* key, const char* text, T* value, Parse parse) {
  T read{};
  const char* rest = text;
  if (parse(text, &read, &rest) && restIsBlank(rest)) {
    *value = read;
    return 1;
  }
  logNotANumber(fileName, section, key, text, double(*value));
  return 0;
}

}  // namespace

int CIniFile::getInt(const char* key, int32_t* value) {
  char text[kLineSize] = "";
  if (!getString(key, text, sizeof text)) return 0;
  return readNumber(fileName, section, key, text, value,
                    [](const char* t, int32_t* v, const char** rest) { return parseInt(t, v, rest); });
}

int CIniFile::getFloat(const char* key, float* value) {
  char text[kLineSize] = "";
  if (!getString(key, text, sizeof text)) return 0;
  return readNumber(fileName, section, key, text, value,
                    [](const char* t, float* v, const char** rest) { return scanFiniteC(t, v, rest); });
}

int CIniFile::getDouble(const char* key, double* value) {
  char text[kLineSize] = "";
  if (!getString(key, text, sizeof text)) return 0;
  return readNumber(fileName, section, key, text, value,
                    [](const char* t, double* v, const char** rest) { return scanFiniteC(t, v, rest); });
}

int CIniFile::getBool(const char* key, uint8_t* value) {
  int32_t v = *value != 0;
  getInt(key, &v);
  *value = v != 0;
  return *value;
}

int CIniFile::setInt(const char* key, int32_t value) {
  char text[32];
  snprintf(text, sizeof text, "%d", value);
  return setString(key, text);
}

int CIniFile::setFloat(const char* key, float value) {
  char text[64];
  formatC(text, sizeof text, "%g", double(value));
  return setString(key, text);
}

int CIniFile::setDouble(const char* key, double value) {
  char text[64];
  formatC(text, sizeof text, "%g", value);
  return setString(key, text);
}

int CIniFile::setBool(const char* key, bool value) { return setInt(key, value ? 1 : 0); }
