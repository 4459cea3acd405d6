// The program's general list of text lines: a growable array of heap strings that the list owns.
// Every change that adds, removes, moves or reorders items goes through the six virtual
// operations, so that a derived list (the pick list) sees each one. Comparisons fold A-Z to a-z
// and compare unsigned bytes, so "[\]^_`" sort before every letter.
#pragma once

#include <cstdint>

class CStrList {
 public:
  int32_t count = 0;
  int32_t capacity = 0;
  char** items = nullptr;

  CStrList() = default;
  CStrList(const CStrList& other);
  CStrList& operator=(const CStrList& other);
  virtual ~CStrList();

  virtual void remove(int first, int last);
  virtual void sort(int first, int last);
  virtual void insert(int index, const char* text);
  virtual void swap(int a, int b);
  virtual void clear();

  int add(const char* text);
  int addf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void allocate(int newCapacity);
  void append(const CStrList& other);
  void insertList(int index, const CStrList& other);
  void removeAt(int index) { remove(index, index); }
  void sortAll() { sort(0, count - 1); }
  void set(int index, const char* text);
  // The stored pointer; the index is not checked.
  const char* get(int index) const { return items[index]; }
  int getCount() const { return count; }
  // The column-th tab-separated field of an item (column 0 ends at the first tab), cut to fit
  // size bytes; empty when the item or the field is missing.
  void getField(char* destination, int index, int column, int size) const;
  int find(const char* text) const;
  int findSorted(const char* text) const;
  // Compares first fields (up to the first tab, at most 200 characters).
  int findByFirstField(const char* text) const;
  void insertSorted(const char* text, bool unique);
  void removeDuplicates(bool sorted);
  void copyToClipboard() const;

  // File listings (filelist.cpp). Rows are upper-cased "name\text\tsize\ttime\tpod", kept
  // sorted by name.ext and unique.
  void addFileInfo(const char* fileName, const char* podPath, int32_t size, int32_t time);
  void listFiles(const char* directory, const char* pattern);
  void listFileNames(const char* directory, const char* pattern);
  void listFilesRecursive(const char* root, const char* subdirectory, const char* pattern);
  void findFiles(const char* root, const char* pattern);
  void listFilesIn(const char* directory, const char* pattern);
  void listFilesFull(const char* pattern);
};

// A file row's key, name.ext, from its first two fields (each read bounded by its size).
void fileRowKey(const char* row, char* key, int size);
// The local time as file rows show it.
void formatFileRowTime(int32_t time, char* out, int size);

// The list's comparison: case-insensitive, as unsigned bytes.
int compareStrListText(const char* a, const char* b);
// Copies text up to its first tab (or its end), cut to fit size bytes, and returns the position
// after that tab (or the end).
const char* nextTabField(const char* text, char* destination, int size);
