#include "engine/base/textutil.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void trimBlanks(char* text) {
  size_t n = strlen(text);
  while (n > 0 && isBlank(text[n - 1])) n--;
  text[n] = 0;
  size_t start = 0;
  while (isBlank(text[start])) start++;
  if (start) memmove(text, text + start, n - start + 1);
}

char* skipBlanks(char* text) {
  while (isBlank(*text)) text++;
  return text;
}

const char* skipBlanks(const char* text) {
  while (isBlank(*text)) text++;
  return text;
}

char* cutLineComment(char* text) {
  char* p = strstr(text, "//");
  if (p) *p = 0;
  return p;
}

void stripQuotes(char* text) {
  if (text[0] == '"') memmove(text, text + 1, strlen(text));
  size_t n = strlen(text);
  if (n > 0 && text[n - 1] == '"') text[n - 1] = 0;
}

bool wildcardMatch(const char* pattern, const char* text, bool caseSensitive) {
  auto same = [caseSensitive](char p, char c) {
    if (caseSensitive) return p == c;
    return tolower(uint8_t(p)) == tolower(uint8_t(c));
  };
  // A star takes the shortest run first; on a mismatch only the last star's run grows by one, since
  // whatever an earlier star would take instead the last one can take too. So a pattern of many
  // stars costs at most pattern length times text length steps, never one try per way to split.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*text) {
    if (*pattern == '*') {
      star = pattern++;
      resume = text;
    } else if (*pattern && (*pattern == '?' || same(*pattern, *text))) {
      pattern++;
      text++;
    } else if (star) {
      pattern = star + 1;
      text = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') pattern++;
  return !*pattern;
}

void formatByteSize(double bytes, char* out) {
  if (bytes < 1)
    sprintf(out, "0");
  else if (bytes < 1024)
    sprintf(out, "%db", int(bytes));
  else if (bytes < 1048576)
    sprintf(out, "%.1lfKB", bytes / 1024);
  else if (bytes < 1073741824)
    sprintf(out, "%.1lfMB", bytes / 1048576);
  else
    sprintf(out, "%.1lfGB", bytes / 1073741824);
}
