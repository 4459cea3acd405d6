/*
 * Loads a table of message translations, looks texts up in it, and unscrambles single text blocks
 * in place. loadMessageFile reads the pairs twice, first to check and measure them, then to copy
 * them into one block, and sorts the pointers for the binary search in translateMessage. The table
 * lives in file-wide variables without a lock, and lookups return pointers into its block, which
 * end with freeMessageTable or the next successful load. The scrambled texts have no part in the
 * table; decryptMessage needs only the block it is given.
 */
#include "engine/base/newmsg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

int32_t gMessageDoubleByte = 0;
// Until a table says otherwise: the Japanese system font, in Shift-JIS.
char gMessageFontName[256] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";

namespace {

// Six header lines come first. Line numbers in errors are this plus the pair's index, which
// assumes one pair per line.
constexpr int kFirstPairLine = 7;

// Owns the characters of all keys and translations. gKeys[i] and gTranslations[i] point into it
// and belong together; only indices below gCount are valid.
char* gBlock = nullptr;
const char* gKeys[kMaxMessages];
const char* gTranslations[kMaxMessages];
int gCount = 0;

// The only double-byte language is Japanese: Shift-JIS lead bytes.
bool isLeadByte(int c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool isWhite(int c) { return c == ' ' || (c >= 9 && c <= 13); }

class CMessageReader {
 public:
  CMessageReader(CInStream* stream, bool doubleByte) : stream_(stream), doubleByte_(doubleByte) {}

  void skipWhite() {
    int c;
    while ((c = stream_->getChar()) >= 0 && isWhite(c)) {}
    if (c >= 0) stream_->ungetChar(c);
  }

  // A quoted string with its escapes resolved; at most kMaxMessageLength characters.
  void readString(int line, std::string* out) {
    out->clear();
    if (stream_->getChar() != '"') FATAL("Error reading message file on line %d", line);
    for (;;) {
      int c = stream_->getChar();
      // Raw control characters are refused, so a tab or line break must be written as an escape.
      if (c < 0 || (c < 32)) FATAL("Error reading message file on line %d", line);
      if (c == '"') return;
      if (c == '\\') {
        int e = stream_->getChar();
        switch (e) {
          case 'n': c = '\n'; break;
          case 't': c = '\t'; break;
          case '\\': c = '\\'; break;
          case '\'': c = '\''; break;
          default:
            if (e < 0) FATAL("Error reading message file on line %d", line);
            FATAL("Unknown character excape sequence \\%c in message file on line %d", e, line);
        }
        append(line, out, char(c));
        continue;
      }
      append(line, out, char(c));
      // The trail byte is read here so that it skips the tests above: in Shift-JIS it can be 0x5C,
      // the backslash, as in 0x83 0x5C.
      if (doubleByte_ && isLeadByte(c)) {
        // The trail byte is taken as it comes; a line or file that ends there is broken.
        int t = stream_->getChar();
        if (t <= 0 || t == '\n' || t == '\r') FATAL("Error reading message file on line %d", line);
        append(line, out, char(t));
      }
    }
  }

  // One pair: key, an optional comma, translation.
  void readPair(int line, std::string* key, std::string* translation) {
    readString(line, key);
    skipWhite();
    if (stream_->peekChar() == ',') stream_->getChar();
    skipWhite();
    readString(line, translation);
  }

 private:
  static void append(int line, std::string* out, char c) {
    // The limit counts bytes, so a double-byte character uses two.
    if (int(out->size()) >= kMaxMessageLength) FATAL("Message too long on line %d", line);
    out->push_back(c);
  }

  CInStream* stream_;
  bool doubleByte_;
};

// The conversions of a printf format, in order, without the literal text around them.
std::string conversionsOf(const char* format) {
  // For "%d of %5.1f%%" the result is "%d|%5.1f|". Flags, widths and order all count when two
  // results are compared.
  std::string out;
  for (const char* p = format; *p; p++) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      p++;
      continue;
    }
    const char* start = p++;
    while (*p && !strchr("diouxXcspeEfFgGaAn", *p)) p++;
    out.append(start, size_t(p - start + (*p ? 1 : 0)));
    out += '|';
    // A format that ends inside a conversion stops here; the loop's p++ would otherwise step past
    // the terminator.
    if (!*p) break;
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// A missing, empty or unopenable file gives false and leaves the present table alone; a malformed
// one is FATAL.
bool loadMessageFile(const char* path) {
  int32_t size = getFileSize(nullptr, path);
  if (size <= 0) return false;
  CInStreamFile stream;
  if (!stream.openPath(path, 1)) return false;

  // The -1 makes a version that could not be read fail the check below.
  int version = -1, doubleByte = 0;
  char font[256] = "";
  skipLines(&stream, 1);
  readFormatted(&stream, "%d\n", &version);
  skipLines(&stream, 1);
  readFormatted(&stream, "%d\n", &doubleByte);
  skipLines(&stream, 1);
  if (readFormatted(&stream, "\"%[^\"]\"\n", font) == 1) snprintf(gMessageFontName, sizeof gMessageFontName, "%s", font);
  if (version != 0) FATAL("Unknown message file version");
  gMessageDoubleByte = doubleByte;

  CMessageReader reader(&stream, doubleByte != 0);
  int start = stream.tell();
  std::string key, translation;

  int count = 0;
  size_t bytes = 0;
  for (;;) {
    reader.skipWhite();
    if (stream.tell() >= size) break;
    if (count == kMaxMessages) FATAL("Too many messages in %s", path);
    reader.readPair(kFirstPairLine + count, &key, &translation);
    // Two more for the terminators: "Yes" and "Oui" take 3 + 3 + 2 = 8 bytes. The second pass must
    // read the same pairs, or the block would not fit them.
    bytes += key.size() + translation.size() + 2;
    count++;
  }

  freeMessageTable();
  // Set again because freeMessageTable has just cleared it.
  gMessageDoubleByte = doubleByte;
  // malloc(0) may return null, which would look like a lack of memory for a file without pairs.
  gBlock = static_cast<char*>(malloc(bytes ? bytes : 1));
  if (!gBlock) FATAL("Out of memory");

  stream.seek(start, 0);
  char* p = gBlock;
  for (int i = 0; i < count; i++) {
    reader.skipWhite();
    reader.readPair(kFirstPairLine + i, &key, &translation);
    memcpy(p, key.c_str(), key.size() + 1);
    gKeys[i] = p;
    p += key.size() + 1;
    memcpy(p, translation.c_str(), translation.size() + 1);
    gTranslations[i] = p;
    p += translation.size() + 1;
  }
  stream.close();

  int order[kMaxMessages];
  for (int i = 0; i < count; i++) order[i] = i;
  // Indices are sorted rather than keys, so that the same order can be applied to both arrays. The
  // comparison must stay the strcmp that translateMessage searches with.
  std::sort(order, order + count, [](int a, int b) { return strcmp(gKeys[a], gKeys[b]) < 0; });
  const char* keys[kMaxMessages];
  const char* translations[kMaxMessages];
  for (int i = 0; i < count; i++) {
    keys[i] = gKeys[order[i]];
    translations[i] = gTranslations[order[i]];
  }
  memcpy(gKeys, keys, sizeof(keys[0]) * size_t(count));
  memcpy(gTranslations, translations, sizeof(translations[0]) * size_t(count));
  gCount = count;
  return true;
}

// Without a match the caller's own pointer comes back, which translateFormat uses to recognise an
// untranslated text. An empty table makes hi -1 and skips the loop.
const char* translateMessage(const char* text) {
  int lo = 0, hi = gCount - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int order = strcmp(text, gKeys[mid]);
    if (order == 0) return gTranslations[mid];
    if (order < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return text;
}

// A translation is used only if it takes the same arguments in the same order. "%s / %d" for "%d
// of %s" is turned down and the original kept, since printf would read the wrong types.
const char* translateFormat(const char* format) {
  const char* translated = translateMessage(format);
  if (translated == format || conversionsOf(translated) != conversionsOf(format)) return format;
  return translated;
}

void freeMessageTable() {
  free(gBlock);
  gBlock = nullptr;
  gCount = 0;
  gMessageDoubleByte = 0;
}

int messageCount() { return gCount; }

// The mask lets a signed char be passed: 0x83 arrives as -125 and becomes 131 again.
bool isDoubleByteLead(int c) { return gMessageDoubleByte && isLeadByte(c & 0xFF); }

const char* languageCodeName(int code) {
  static const char* const names[] = {"EN", "FR", "IT", "ES", "DE", "JA"};
  return code >= 1 && code <= 6 ? names[code - 1] : "??";
}

const char* platformCodeName(int code) {
  static const char* const names[] = {"W32", "MAC", "PS2", "XBX", "GCB"};
  return code >= 1 && code <= 5 ? names[code - 1] : "???";
}

// ---------------------------------------------------------------------------------------------
// Scrambled texts

char scrambleMarker(uint32_t mask) { return char('A' + mask % 26); }

// Unsigned arithmetic wraps at 32 bits, and the sequence depends on it. Each step serves one
// character, through its top byte.
uint32_t nextScrambleMask(uint32_t mask) { return mask * 1664525u + 1013904223u; }

// The block starts with eight hex digits for the first mask and holds a marker at kScrambleMarker;
// the text follows the prefix. The marker becomes '-' once the text is plain, so a second call
// returns it unchanged instead of scrambling it again.
char* decryptMessage(char* block) {
  if (memchr(block, 0, kScrambledPrefix)) FATAL("decryptMessage - premature null terminator!");
  char* text = block + kScrambledPrefix;
  if (block[kScrambleMarker] == '-') return text;

  uint32_t mask = 0;
  for (int i = 0; i < 8; i++) {
    int digit = hexValue(block[i]);
    if (digit < 0) FATAL("decryptMessage - invalid initial mask value!");
    mask = mask << 4 | uint32_t(digit);
  }
  // The marker doubles as a check on the digits: mask 0000001B is 27, 27 % 26 is 1, so the letter
  // must be 'B'.
  if (block[kScrambleMarker] != scrambleMarker(mask)) FATAL("decryptMessage - invalid initial mask value!");

  // Find the end before changing anything, so a damaged block is left as it was.
  constexpr int kLongest = 100000;
  int length = -1;
  uint32_t m = mask;
  for (int i = 0; i < kLongest; i++, m = nextScrambleMask(m)) {
    // The terminator is scrambled too, so the end is the first byte equal to its mask's top byte.
    if ((uint8_t(text[i]) ^ uint8_t(m >> 24)) == 0) {
      length = i;
      break;
    }
  }
  if (length < 0) FATAL("decryptMessage - error decrypting text!");
  m = mask;
  // Starts over from the first mask and includes index length, which turns the scrambled
  // terminator into a real one.
  for (int i = 0; i <= length; i++, m = nextScrambleMask(m)) text[i] = char(uint8_t(text[i]) ^ uint8_t(m >> 24));
  block[kScrambleMarker] = '-';
  return text;
}
