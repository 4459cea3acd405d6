#include "engine/base/ini.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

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

// "%d": blanks, an optional sign and digits; out-of-range text saturates instead of wrapping.
bool parseInt(const char* text, int32_t* value) {
  char* end;
  long long v = strtoll(text, &end, 10);
  if (end == text) return false;
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  *value = int32_t(v);
  return true;
}

void putLine(COutStreamMemory* out, const char* line) {
  out->write(line, int(strlen(line)));
  out->putChar('\n');
}

enum ERewrite { kRewriteWrite, kRewriteUnchanged, kRewriteReadError };

// The whole file with one key set, built in memory.
ERewrite buildRewrite(const char* section, const char* key, const char* value, const char* fileName,
                  COutStreamMemory* out) {
  char header[kLineSize + 8];
  snprintf(header, sizeof header, "[%s]", section);
  char keyLine[2 * kLineSize + 8];
  snprintf(keyLine, sizeof keyLine, "%s=%s", key, value);

  CInStreamFile in;
  if (!in.openPath(fileName, 1)) {
    putLine(out, header);
    putLine(out, keyLine);
    return kRewriteWrite;
  }

  char line[kLineSize];
  int n;
  bool copiedAny = false;
  bool lastEmpty = false;
  bool found = false;
  while ((n = readLine(&in, line, sizeof line)) >= 0) {
    putLine(out, line);
    copiedAny = true;
    lastEmpty = line[0] == 0;
    if (isSectionLine(line, header)) {
      found = true;
      break;
    }
  }
  if (n == -2) return kRewriteReadError;
  if (!found) {
    if (copiedAny && !lastEmpty) putLine(out, "");
    putLine(out, header);
  }

  // Inside the section: empty lines are held back so that a new key lands right after the
  // section's last non-empty line.
  int heldEmpty = 0;
  bool replaced = false;
  if (found) {
    while ((n = readLine(&in, line, sizeof line)) >= 0) {
      if (line[0] == '[') break;
      if (line[0] == 0) {
        heldEmpty++;
        continue;
      }
      for (; heldEmpty > 0; heldEmpty--) putLine(out, "");
      if (const char* old = valueIfKey(line, key)) {
        if (strcmp(old, value) == 0) return kRewriteUnchanged;
        putLine(out, keyLine);
        replaced = true;
        break;
      }
      putLine(out, line);
    }
    if (n == -2) return kRewriteReadError;
  }
  if (!replaced) {
    putLine(out, keyLine);
    for (; heldEmpty > 0; heldEmpty--) putLine(out, "");
    if (n >= 0) putLine(out, line);  // the next section's line
  }
  if (n >= 0) {
    while ((n = readLine(&in, line, sizeof line)) >= 0) putLine(out, line);
    if (n == -2) return kRewriteReadError;
  }
  return kRewriteWrite;
}

// The rewrite of one key. The new text goes to a temporary file that replaces the old one only
// once it is complete, so a failed write never leaves a half-written file.
bool rewriteIni(const char* section, const char* key, const char* value, const char* fileName) {
  if (!value) value = "";
  COutStreamMemory built;
  switch (buildRewrite(section, key, value, fileName, &built)) {
    case kRewriteUnchanged: return true;
    case kRewriteReadError: return false;  // writing now would lose the unread rest
    case kRewriteWrite: break;
  }

  char tempName[kMaxPath + 8];
  if (snprintf(tempName, sizeof tempName, "%s.$new$", fileName) >= int(sizeof tempName)) return false;
  CInStreamMemory text;
  built.moveToInStream(&text);
  {
    COutStreamFile file;
    if (!file.openPath(tempName, "wt")) return false;
    char line[kLineSize];
    while (readLine(&text, line, sizeof line) >= 0) writeFormatted(&file, "%s\n", line);
    // A file that did not reach the disk whole never replaces the settings.
    if (!file.close()) {
      deleteFile(tempName);
      return false;
    }
  }
  if (!renameFile(tempName, fileName)) {
    deleteFile(tempName);
    return false;
  }
  return true;
}

}  // namespace

bool readIniString(const char* section, const char* key, const char* defaultValue, char* out, int size,
                   const char* fileName) {
  copyCut(out, defaultValue, size);
  CInStreamFile in;
  if (!in.openPath(fileName, 0)) return false;
  char header[kLineSize + 8];
  snprintf(header, sizeof header, "[%s]", section);
  char line[kLineSize];
  bool inSection = false;
  while (readLine(&in, line, sizeof line) >= 0) {
    if (!inSection) {
      inSection = isSectionLine(line, header);
      continue;
    }
    if (line[0] == '[') break;
    if (const char* value = valueIfKey(line, key)) {
      copyCut(out, value, size);
      return true;
    }
  }
  return false;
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

CIniFile::~CIniFile() = default;

void CIniFile::setSection(const char* name) { copyCut(section, name, sizeof section); }

int CIniFile::getString(const char* key, char* buffer, int size) {
  if (!fileName[0]) FATAL("CIniFile::getString - filename not set!");
  if (!section[0]) FATAL("CIniFile::getString - section not set!");
  char value[kLineSize];
  if (!readIniString(section, key, nullptr, value, sizeof value, fileName)) return 0;
  copyCut(buffer, value, size);
  return 1;
}

int CIniFile::setString(const char* key, const char* value) {
  if (!fileName[0]) FATAL("CIniFile::setString - filename not set!");
  if (!section[0]) FATAL("CIniFile::setString - section not set!");
  if (!key || !*key) return 0;
  return rewriteIni(section, key, value, fileName);
}

int CIniFile::getInt(const char* key, int32_t* value) {
  char text[kLineSize] = "";
  if (!getString(key, text, sizeof text)) return 0;
  return parseInt(text, value) ? 1 : 0;
}

int CIniFile::getFloat(const char* key, float* value) {
  char text[kLineSize] = "";
  if (!getString(key, text, sizeof text)) return 0;
  return sscanf(text, "%f", value) == 1 ? 1 : 0;
}

int CIniFile::getDouble(const char* key, double* value) {
  char text[kLineSize] = "";
  if (!getString(key, text, sizeof text)) return 0;
  return sscanf(text, "%lf", value) == 1 ? 1 : 0;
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
  snprintf(text, sizeof text, "%g", double(value));
  return setString(key, text);
}

int CIniFile::setDouble(const char* key, double value) {
  char text[64];
  snprintf(text, sizeof text, "%g", value);
  return setString(key, text);
}

int CIniFile::setBool(const char* key, bool value) { return setInt(key, value ? 1 : 0); }
