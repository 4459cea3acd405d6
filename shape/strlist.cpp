/*
 * Keeps a growable array of separately allocated strings and offers editing, sorting, searching
 * and tab-field access on it. Items enter through insert, or set for a replacement, and both store
 * a private copy, so callers keep their own text. The bulk operations are built on the virtual
 * insert and remove, which lets a derived list follow them item by item. The binary searches share
 * compareStrListText with sort and give right answers only on a list in that order. Bad indices
 * and failed allocations end in FATAL.
 */
#include "shape/strlist.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/fatal.h"
#include "shape/edtools.h"

namespace {

// A full list asks for count + 21 slots: the first insert gives capacity 21, and the insert that
// finds 21 items raises it to 42.
constexpr int kGrowth = 21;  // 20 spare slots beyond the new count
constexpr int kFormatSize = 1024;
constexpr int kFieldSize = 200;

char* copyText(const char* text) {
  size_t length = strlen(text);
  auto* copy = static_cast<char*>(malloc(length + 1));
  if (copy) memcpy(copy, text, length + 1);
  return copy;
}

// The first index of a sorted list holding text, or -1.
int findFirstSorted(const CStrList& list, const char* text) {
  // Here hi is exclusive, and an equal item moves hi down rather than ending the search, so lo
  // stops at the first match. For b in {a, b, b, c}: hi goes 4, 2, 1, then lo becomes 1, which is
  // returned.
  int lo = 0, hi = list.count;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (compareStrListText(list.items[mid], text) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < list.count && compareStrListText(list.items[lo], text) == 0 ? lo : -1;
}

int compareItems(const void* a, const void* b) {
  return compareStrListText(*static_cast<char* const*>(a), *static_cast<char* const*>(b));
}

}  // namespace

int compareStrListText(const char* a, const char* b) {
  // A terminator compares as 0, so a text sorts before any longer text it begins: "ab" comes
  // before "abc".
  for (;; a++, b++) {
    unsigned ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
    if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

const char* nextTabField(const char* text, char* destination, int size) {
  int n = 0;
  // The walk goes on past a full destination, so the result still points behind the tab:
  // "abcdef\tx" with size 4 stores "abc" and returns "x". At the end of the text it returns the
  // terminator, so further calls give empty fields.
  while (*text && *text != '\t') {
    if (n < size - 1) destination[n++] = *text;
    text++;
  }
  if (size > 0) destination[n] = '\0';
  return *text == '\t' ? text + 1 : text;
}

CStrList::CStrList(const CStrList& other) { append(other); }

CStrList& CStrList::operator=(const CStrList& other) {
  if (this == &other) return *this;
  clear();
  append(other);
  return *this;
}

// The qualified call names this class's own clear, since any derived part is already destroyed
// here.
CStrList::~CStrList() { CStrList::clear(); }

void CStrList::clear() {
  for (int i = 0; i < count; i++) free(items[i]);
  free(items);
  items = nullptr;
  count = capacity = 0;
}

void CStrList::allocate(int newCapacity) {
  if (newCapacity < count) FATAL("CStrList::allocate - Can't shrink list!");
  if (newCapacity <= 0) FATAL("CStrList::allocate - invalid count: %d", newCapacity);
  if (capacity >= newCapacity) return;
  auto* grown = static_cast<char**>(realloc(items, sizeof(char*) * size_t(newCapacity)));
  if (!grown) FATAL("CStrList::insert - out of memory");
  items = grown;
  capacity = newCapacity;
}

void CStrList::insert(int index, const char* text) {
  if (index < 0 || index > count) FATAL("CStrList::insert - invalid index");
  if (count + 1 > capacity) allocate(count + kGrowth);
  // Copied before the pointers shift, so a failed copy leaves the array untouched. The text may be
  // one of the list's own items.
  char* copy = copyText(text ? text : "");
  if (!copy) FATAL("CStrList::insert - out of memory");
  memmove(items + index + 1, items + index, sizeof(char*) * size_t(count - index));
  items[index] = copy;
  count++;
}

int CStrList::add(const char* text) {
  insert(count, text);
  return count - 1;
}

int CStrList::addf(const char* format, ...) {
  char text[kFormatSize];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text needs, so 1024 or more means it was cut; 1023
  // characters still fit with the terminator.
  if (n < 0 || n >= kFormatSize) FATAL("CStrList::addf - too long!");
  return add(text);
}

void CStrList::append(const CStrList& other) { insertList(count, other); }

void CStrList::insertList(int index, const CStrList& other) {
  // Inserting a list into itself would raise other.count with each step and the loop would never
  // end, so a copy is inserted instead.
  if (&other == this) {
    CStrList copy(other);
    insertList(index, copy);
    return;
  }
  // Reserving room for nothing would be refused as an invalid count.
  if (count + other.count > 0) allocate(count + other.count);
  for (int i = 0; i < other.count; i++) insert(index + i, other.items[i]);
}

void CStrList::remove(int first, int last) {
  if (first < 0 || last >= count || last < first) FATAL("CStrList::remove - invalid range");
  for (int i = first; i <= last; i++) free(items[i]);
  // Closes the gap: remove(1, 2) on five items moves the last two pointers to index 1 and leaves a
  // count of 3. The capacity stays as it was.
  memmove(items + first, items + last + 1, sizeof(char*) * size_t(count - last - 1));
  count -= last - first + 1;
}

void CStrList::sort(int first, int last) {
  // Must come before the range check: sortAll on an empty list passes 0 and -1.
  if (first >= last) return;
  if (first < 0 || last >= count) FATAL("CStrList::sort - invalid range!");
  qsort(items + first, size_t(last - first + 1), sizeof(char*), compareItems);
}

void CStrList::swap(int a, int b) {
  if (a < 0 || b < 0 || a >= count || b >= count) FATAL("CStrList::swap - invalid indices");
  char* t = items[a];
  items[a] = items[b];
  items[b] = t;
}

void CStrList::set(int index, const char* text) {
  if (index < 0 || index >= count) FATAL("CStrList::set - invalid index");
  // The copy is made before the old string is freed, so text may point into the item being
  // replaced.
  char* copy = copyText(text ? text : "");
  if (!copy) FATAL("CStrList::set - out of memory!");
  free(items[index]);
  items[index] = copy;
}

void CStrList::getField(char* destination, int index, int column, int size) const {
  if (size <= 0) return;
  // Emptied first, so each early return below leaves a valid empty string.
  destination[0] = '\0';
  if (index < 0 || index >= count) return;
  const char* text = items[index];
  for (int c = 0; c < column; c++) {
    text = strchr(text, '\t');
    if (!text) return;
    text++;
  }
  nextTabField(text, destination, size);
}

int CStrList::find(const char* text) const {
  for (int i = 0; i < count; i++)
    if (compareStrListText(items[i], text) == 0) return i;
  return -1;
}

// With duplicates this returns whichever equal item the halving meets first, not the lowest index:
// in {b, b, b} it is 1.
int CStrList::findSorted(const char* text) const {
  int lo = 0, hi = count - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = compareStrListText(items[mid], text);
    if (c == 0) return mid;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

int CStrList::findByFirstField(const char* text) const {
  char wanted[kFieldSize + 1], field[kFieldSize + 1];
  nextTabField(text, wanted, sizeof wanted);
  for (int i = 0; i < count; i++) {
    nextTabField(items[i], field, sizeof field);
    if (compareStrListText(field, wanted) == 0) return i;
  }
  return -1;
}

// The halving only narrows down to one neighbour; the comparison after it picks the side. For b in
// {a, c, e}: c is greater, hi becomes 0, and b sorts after a, so it goes in at 1. An equal item
// gets the new one in front of it, or stops the insert when unique is set.
void CStrList::insertSorted(const char* text, bool unique) {
  int lo = 0, hi = count - 1;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int c = compareStrListText(items[mid], text);
    if (c == 0) {
      if (unique) return;
      lo = mid;
      break;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  if (lo < count) {
    int c = compareStrListText(text, items[lo]);
    if (c == 0 && unique) return;
    if (c > 0) lo++;
  }
  insert(lo, text);
}

void CStrList::removeDuplicates(bool sorted) {
  // Runs backwards so that a removal shifts only items already visited; the first of each set of
  // equals stays. With sorted set, the list must really be in order, or duplicates can be missed.
  for (int i = count - 1; i >= 0; i--) {
    int first = sorted ? findFirstSorted(*this, items[i]) : find(items[i]);
    if (first >= 0 && first < i) remove(i, i);
  }
}

void CStrList::copyToClipboard() const {
  size_t total = 0;
  // Each item takes its length plus a newline, and the terminator adds one byte: "ab" and "c" need
  // 3 + 2 + 1 = 6. An empty list copies an empty string.
  for (int i = 0; i < count; i++) total += strlen(items[i]) + 1;
  auto* buffer = static_cast<char*>(malloc(total + 1));
  if (!buffer)
    FATAL("CStrList::copyToClipboard - out of memory for %d items, %d bytes", count, int(total + 1));
  char* at = buffer;
  for (int i = 0; i < count; i++) {
    size_t length = strlen(items[i]);
    memcpy(at, items[i], length);
    at += length;
    *at++ = '\n';
  }
  *at = '\0';
  CEditorTools::setClipboardText(buffer);
  free(buffer);
}
