// Ini files: sections of "key=value" lines. Reads go through the file layer (so a file may come
// from a pod); every write rewrites the whole disk file with one key changed, keeping every
// other line, and leaves the file untouched when the key already holds the value.
#pragma once

#include <cstdint>
#include <string>

// out receives the value (at most size - 1 characters) and true is returned when the key
// exists; otherwise out holds the default (empty for a null default) and false is returned.
bool readIniString(const char* section, const char* key, const char* defaultValue, char* out, int size,
                   const char* fileName);
// A missing key or file is fatal.
int readIniInt(const char* section, const char* key, int defaultValue, const char* fileName);
// False for a null or empty key and when the file cannot be written.
bool writeIniString(const char* section, const char* key, const char* value, const char* fileName);

class CIniFile {
 public:
  explicit CIniFile(const char* fileName = nullptr, const char* section = nullptr);
  virtual ~CIniFile();
  // buffer holds the default on entry and keeps it when the key or the file is missing.
  virtual int getString(const char* key, char* buffer, int size);
  virtual int setString(const char* key, const char* value);

  void setSection(const char* name);

  // Each changes the variable only when the key exists and converts (a float or double only to a
  // finite number: "nan" and "inf" do not convert); returns the number of values converted.
  int getInt(const char* key, int32_t* value);
  int getFloat(const char* key, float* value);
  int getDouble(const char* key, double* value);
  // Leaves the flag as 0 or 1 and returns it.
  int getBool(const char* key, uint8_t* value);

  int setInt(const char* key, int32_t value);
  int setFloat(const char* key, float value);
  int setDouble(const char* key, double value);
  int setBool(const char* key, bool value);

  // Held writes, for a caller that sets many keys at once: from holdWrites on, the sets build the
  // file's new text in memory (the gets read it) and writeHeld rewrites the file once with all of
  // them, as the sets one by one would have left it; a failed rewrite leaves the file as it was
  // and counts every held change as failed. The destructor writes what is still held.
  void holdWrites();
  bool writeHeld();

  char fileName[256];
  char section[256];
  // Counts the values that could not be written to the file.
  int32_t failedWrites = 0;

 private:
  bool holding = false;
  bool heldText = false;    // heldBytes holds the file's new text
  int32_t heldChanges = 0;  // sets that changed it
  std::string heldBytes;
};
