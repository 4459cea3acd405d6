// The translation table: English texts are the keys, a language's msglist.txt gives their
// translations; a text without an entry comes back unchanged. Also the language and platform
// codes used in file names, and the unscrambling of the program's few scrambled texts.
#pragma once

#include <cstdint>

constexpr int kMaxMessages = 1024;
constexpr int kMaxMessageLength = 1023;

// Set by loadMessageFile: whether the language uses a double-byte character set, and the name
// of the system font that draws it.
extern int32_t gMessageDoubleByte;
extern char gMessageFontName[256];

// Loads the table; true when a table was read. A missing or empty file leaves it unchanged.
bool loadMessageFile(const char* path);
const char* translateMessage(const char* text);
// For texts used as formats: the translation only when its conversions are the key's, in the
// same order; otherwise the key itself.
const char* translateFormat(const char* format);
void freeMessageTable();
int messageCount();
bool isDoubleByteLead(int c);

const char* languageCodeName(int code);
const char* platformCodeName(int code);

// Scrambled blocks: a 23-byte prefix, then the text. Turns the block into plain text in place
// (once) and returns the text.
// The prefix holds the starting mask as 8 hex digits and a marker: '-' once plain, otherwise a
// letter that must fit the mask. Each text byte, its terminating zero included, is XORed with
// the top byte of a mask that steps on after every byte.
constexpr int kScrambledPrefix = 23;
constexpr int kScrambleMarker = 8;
char scrambleMarker(uint32_t mask);
uint32_t nextScrambleMask(uint32_t mask);
char* decryptMessage(char* block);
