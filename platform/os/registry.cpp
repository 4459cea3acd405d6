/*
 * Keeps key paths with named texts in one small text file, which is loaded anew for each read or
 * write, so no store stays in memory between calls. A read runs load, parse and findValue; a write
 * runs load, setValue and format, then hands the text to replaceFileContents. Both public calls
 * hold gStoreMutex while they work on the file, which keeps threads of this process from losing
 * each other's changes; it does not bar another process.
 */
#include "platform/os/registry.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/os/debugout.h"
#include "platform/os/userfiles.h"

namespace plat {

// The file: a header line, then for each key a line "[key path]" followed by its values as
// "name=text" lines. '%', control characters, '=', '[' and ']' are written as "%XX" (two hex
// digits), so every line reads back unambiguously and the file stays readable.
namespace registry {

const char kHeader[] = "# Quelmar registry 1";
const size_t kMaxStoreBytes = 1 << 20;  // far above any real store; more is taken as damage

struct SValue {
  std::string name, text;
};
// Values stay in the order in which they were added, as do the keys of a store, so a rewrite keeps
// the file's order.
struct SKey {
  std::string path;
  std::vector<SValue> values;
};
using Store = std::vector<SKey>;

// Missing and Damaged let a write go ahead from an empty store, whereas Unreadable stops it, since
// the values may still be intact on the disk.
enum class LoadResult { Loaded, Missing, Damaged, Unreadable };

std::mutex gStoreMutex;

bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The pointer leads into the vector and is good only until the next key is added.
SKey* findOrAddKey(Store* store, const std::string& path) {
  for (SKey& k : *store)
    if (sameName(k.path, path)) return &k;
  store->push_back(SKey{path, {}});
  return &store->back();
}

// A name that differs only in case replaces the text but keeps the spelling first stored.
void setValue(Store* store, const std::string& path, const std::string& name, const std::string& text) {
  SKey* key = findOrAddKey(store, path);
  for (SValue& v : key->values) {
    if (sameName(v.name, name)) {
      v.text = text;
      return;
    }
  }
  key->values.push_back(SValue{name, text});
}

const std::string* findValue(const Store& store, const std::string& path, const std::string& name) {
  for (const SKey& k : store) {
    if (!sameName(k.path, path)) continue;
    for (const SValue& v : k.values)
      if (sameName(v.name, name)) return &v.text;
  }
  return nullptr;
}

std::string escape(const std::string& text) {
  std::string out;
  // As unsigned char, bytes from 128 up stay out of the control range, so UTF-8 text passes
  // through unchanged. "50%=a" becomes "50%25%3Da".
  for (unsigned char c : text) {
    if (c < 32 || c == 127 || c == '%' || c == '=' || c == '[' || c == ']') {
      char hex[4];
      snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// False on a broken escape, a raw control character or an escaped zero (texts end at a zero).
bool unescape(const std::string& in, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size(); i++) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    if (c < 32 || c == 127) return false;
    if (c != '%') {
      *out += char(c);
      continue;
    }
    // Both digits must lie inside the text: for "%4", i + 2 is 2, equal to the size, so the escape
    // counts as broken.
    int hi = i + 2 < in.size() ? hexDigit(in[i + 1]) : -1;
    int lo = i + 2 < in.size() ? hexDigit(in[i + 2]) : -1;
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return false;
    *out += char(hi * 16 + lo);
    i += 2;
  }
  return true;
}

std::string format(const Store& store) {
  // Appended piece by piece: g++ 12 warns falsely on a literal + string concatenation here.
  std::string out = kHeader;
  out += '\n';
  for (const SKey& k : store) {
    out += '[';
    out += escape(k.path);
    out += "]\n";
    for (const SValue& v : k.values) {
      out += escape(v.name);
      out += '=';
      out += escape(v.text);
      out += '\n';
    }
  }
  return out;
}

// Parses a whole file; on damage returns false with the 1-based number of the first bad line.
bool parse(const std::string& text, Store* store, int* badLine) {
  store->clear();
  size_t pos = 0;
  int lineNumber = 0;
  bool inKey = false;
  std::string path;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    lineNumber++;
    *badLine = lineNumber;
    // Accepts a file saved with CR LF line ends; a CR left in place would make the header differ
    // and unescape fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (lineNumber == 1) {
      if (line != kHeader) return false;
      continue;
    }
    if (line.empty()) continue;
    if (line[0] == '[') {
      if (line.size() < 2 || line.back() != ']' || !unescape(line.substr(1, line.size() - 2), &path)) return false;
      // A key without values is kept, and a repeated key line goes on with the key already there;
      // for a value name given twice, the last text wins.
      findOrAddKey(store, path);
      inKey = true;
      continue;
    }
    // Names and texts have their own '=' escaped, so the first one is the separator: "a%3Db=c"
    // splits into the name "a=b" and the text "c".
    size_t equals = line.find('=');
    std::string name, value;
    if (!inKey || equals == std::string::npos || !unescape(line.substr(0, equals), &name) ||
        !unescape(line.substr(equals + 1), &value))
      return false;
    setValue(store, path, name, value);
  }
  if (lineNumber == 0) {
    *badLine = 1;  // an empty file has lost even its header
    return false;
  }
  return true;
}

void warn(const std::string& path, const char* what) {
  std::string line = "**WARNING** Registry store " + path + " " + what + ": read as empty\n";
  debuggerOutput(line.c_str());
}

LoadResult load(const std::string& path, Store* store) {
  store->clear();
  FILE* f = fopen(path.c_str(), "rbe");
  if (!f) {
    if (errno == ENOENT) return LoadResult::Missing;
    warn(path, "cannot be opened");
    return LoadResult::Unreadable;
  }
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0 && text.size() <= kMaxStoreBytes) text.append(chunk, n);
  bool failed = ferror(f) != 0;
  fclose(f);
  if (failed) {
    warn(path, "cannot be read");
    return LoadResult::Unreadable;
  }
  // The loop above stops once the limit is passed, so even a huge file takes at most one chunk
  // more than the limit.
  if (text.size() > kMaxStoreBytes) {
    warn(path, "is too large");
    return LoadResult::Damaged;
  }
  int badLine = 0;
  if (!parse(text, store, &badLine)) {
    // parse may have filled in the keys before the bad line; they are dropped so that a damaged
    // file reads as wholly empty.
    store->clear();
    std::string what = "is damaged at line " + std::to_string(badLine);
    warn(path, what.c_str());
    return LoadResult::Damaged;
  }
  return LoadResult::Loaded;
}

}  // namespace registry

std::string registryStorePath() {
  std::string folder = userSettingsFolder(false);
  return folder.empty() ? folder : folder + "/registry.txt";
}

int readRegistryValue(const char* keyPath, const char* valueName, char* buffer, int bufferSize) {
  if (!buffer || bufferSize <= 0) return kRegistryBadArgument;
  buffer[0] = 0;
  if (!keyPath) return kRegistryBadArgument;
  std::lock_guard<std::mutex> lock(registry::gStoreMutex);
  std::string path = registryStorePath();
  if (path.empty()) return kRegistryNotFound;
  registry::Store store;
  // The result can be ignored: after any failure the store is empty, and the value is simply not
  // found.
  registry::load(path, &store);
  const std::string* text = registry::findValue(store, keyPath, valueName ? valueName : "");
  if (!text) return kRegistryNotFound;
  // An equal size is too long as well, since the zero needs a byte: 7 characters fit a buffer of
  // 8, but 8 do not.
  if (text->size() >= size_t(bufferSize)) return kRegistryTooLong;
  memcpy(buffer, text->c_str(), text->size() + 1);
  return kRegistryOk;
}

bool writeRegistryValue(const char* keyPath, const char* valueName, const char* text) {
  if (!keyPath || !text) return false;
  std::lock_guard<std::mutex> lock(registry::gStoreMutex);
  if (userSettingsFolder(true).empty()) return false;
  std::string path = registryStorePath();
  registry::Store store;
  if (registry::load(path, &store) == registry::LoadResult::Unreadable) return false;
  registry::setValue(&store, keyPath, valueName ? valueName : "", text);
  return replaceFileContents(path, registry::format(store));
}

}  // namespace plat
