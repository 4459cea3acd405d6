// The script's localized text database, world\<language>\<name>.txt: one record a line, a tag, a
// speaker and the text, separated by the first two commas. Format errors are fatal.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/game/script.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/base/newmsg.h"
#include "shape/edtools.h"
#include "wincore/winrun.h"

namespace scriptdb {

// Long enough that a field over its limit is still seen whole enough to say so.
constexpr int kFieldSize = 1024;

bool isBlank(int c) { return c == ' ' || (c >= 9 && c <= 13); }

// Skips white space, line ends included; returns the next character, -1 at the end, -2 on error.
int skipBlanks(CInStream* stream) {
  for (;;) {
    int c = stream->peekChar();
    if (c < 0 || !isBlank(c)) return c;
    stream->getChar();
  }
}

// The characters up to the next comma (not taken) or the end. Returns how many there were; the
// buffer holds them cut to its size. -2 on a read error.
int readField(CInStream* stream, char* out, int size) {
  int count = 0;
  for (;;) {
    int c = stream->peekChar();
    if (c == -2) return -2;
    if (c < 0 || c == ',') break;
    stream->getChar();
    if (count < size - 1) out[count] = char(c);
    count++;
  }
  out[count < size - 1 ? count : size - 1] = '\0';
  return count;
}

void trim(char* text) {
  size_t length = strlen(text);
  while (length > 0 && isBlank(uint8_t(text[length - 1]))) text[--length] = '\0';
  size_t start = 0;
  while (isBlank(uint8_t(text[start]))) start++;
  if (start) memmove(text, text + start, length - start + 1);
}

bool tooLong(const char* field, int count, int size) { return count >= kFieldSize || int(strlen(field)) >= size; }

// The tag's sound: the .wav or .mp3 of that name in the sound folder, else the bare tag.
void findSoundName(const char* tag, char* out, int size) {
  static const char* const kFormats[] = {"%s.wav", "%s.mp3"};
  for (const char* format : kFormats) {
    snprintf(out, size_t(size), format, tag);
    if (getFileSize("sound", out) >= 1) return;
  }
  snprintf(out, size_t(size), "%s", tag);
}

// The record's tag as lookups compare it: the file-name part, without directory or extension.
void tagName(const char* tag, char* out) { splitPath(tag, nullptr, nullptr, out, nullptr); }

int findRecord(const SScriptRecord* db, int count, const char* name) {
  for (int i = 0; i < count; i++)
    if (strcasecmp(db[i].tag, name) == 0) return i;
  return -1;
}

}  // namespace scriptdb

void CScript::dbLoad(const char* fileName) {
  using namespace scriptdb;
  dbCount = 0;
  if (!fileName) return;
  char folder[32], path[kMaxPath];
  const char* code = languageCodeName(gApplication.language);
  snprintf(folder, sizeof folder, "world\\%s", code);
  CInStreamFile stream;
  if (!stream.open(folder, fileName, 0)) {
    code = languageCodeName(1);
    snprintf(folder, sizeof folder, "world\\%s", code);
    if (!stream.open(folder, fileName, 0)) return;
  }
  snprintf(path, sizeof path, "%s\\%s", folder, fileName);
  debugPrintf("Loading localized database file '%s'\n", path);

  for (int n = 0;; n++) {
    int c = skipBlanks(&stream);
    if (c == -1) break;
    char tag[kFieldSize], speaker[kFieldSize], line[kScriptTextSize];
    int tagLength = c < 0 ? -2 : readField(&stream, tag, kFieldSize);
    if (tagLength <= 0 || stream.getChar() != ',') FATAL("SCScipt::dbLoad - error parsing %s record %d", path, n);
    trim(tag);
    if (tooLong(tag, tagLength, kScriptTagSize))
      FATAL("SCScipt::dbLoad - %s record %d tag\n'%s'\nis too long", path, n, tag);

    c = skipBlanks(&stream);
    speaker[0] = '\0';
    if (c != ',') {
      int speakerLength = c < 0 ? -2 : readField(&stream, speaker, kFieldSize);
      if (speakerLength <= 0) FATAL("SCScipt::dbLoad - error parsing %s record %d", path, n);
      trim(speaker);
      if (tooLong(speaker, speakerLength, kScriptSpeakerSize))
        FATAL("SCScipt::dbLoad - %s record %d speaker name\n'%s'\nis too long", path, n, speaker);
    }
    if (stream.getChar() != ',') FATAL("SCScipt::dbLoad - error parsing %s record %d", path, n);
    // The last line may end the file with no text at all.
    if (readLine(&stream, line, sizeof line) == -2) FATAL("SCScipt::dbLoad - error reading %s record %d", path, n);
    trim(line);

    SScriptRecord record = {};
    tagName(tag, record.tag);
    if (findRecord(db, dbCount, record.tag) >= 0)
      CEditorTools::error("Warning! Duplicate wav string %s detected in %s", record.tag, path);
    findSoundName(record.tag, record.soundName, sizeof record.soundName);
    snprintf(record.speaker, sizeof record.speaker, "%s", speaker);
    snprintf(record.text, sizeof record.text, "%s", line);

    void* grown = realloc(db, sizeof(SScriptRecord) * size_t(dbCount + 1));
    if (!grown) FATAL("SCScipt::dbLoad - out of memory");
    db = static_cast<SScriptRecord*>(grown);
    db[dbCount++] = record;
  }
}

int CScript::findTextTag(const char* tag) const {
  char name[kMaxPath];
  scriptdb::tagName(tag ? tag : "", name);
  return scriptdb::findRecord(db, dbCount, name);
}

void CScript::getDbText(const char* tag, char* buffer, int size) const {
  if (!buffer || size <= 0) return;
  int index = findTextTag(tag);
  if (index >= 0)
    snprintf(buffer, size_t(size), "%s", db[index].text);
  else
    snprintf(buffer, size_t(size), "[Can't find '%s' in database]", tag ? tag : "");
}
