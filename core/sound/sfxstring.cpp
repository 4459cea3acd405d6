// Sound-reference strings: "name[range]!?*.wav @volume *frequency" turned into a start, and the
// plays, stops and queries that the game's objects use.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "core/sound/sound.h"
#include "core/sound/soundworld.h"
#include "engine/base/fatal.h"
#include "engine/base/textutil.h"
#include "engine/math/random.h"
#include "engine/sound/sampleinfo.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sampletable.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"

namespace {

// Must stay equal to the 64 in findSamplesMatching's parameter type, since it bounds each copy
// into those rows.
constexpr int kMatchNameSize = 64;

// A sample's pick comes from the sound's own random sequence (CSoundRandomScope).
int soundDraw() {
  // The scope object lives until the draw has been taken, because locals are destroyed only after
  // the return value is computed.
  const CSoundRandomScope sound;
  return randomDraw();
}

// Folds ASCII letters only, so the order does not change with the locale.
char foldCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The first k characters of two names, compared as the sample table sorts them.
int comparePrefix(const char* a, const char* b, int k) {
  for (int i = 0; i < k; i++) {
    unsigned char ca = uint8_t(foldCase(a[i])), cb = uint8_t(foldCase(b[i]));
    // A name that ends early compares as 0 here, so "step" sorts before "step1" when k is 5.
    if (ca != cb) return ca < cb ? -1 : 1;
    // Both names ended together; stopping here keeps the loop from reading past their terminators.
    if (!ca) return 0;
  }
  return 0;
}

// "%f" after optional blanks, in the C locale; the characters taken, 0 when none.
int scanFloat(const char* p, float* out) {
  const char* q = p;
  while (isBlank(*q)) q++;
  // from_chars accepts a minus sign but no plus sign, so a plus is stepped over by hand.
  if (*q == '+') q++;
  auto [end, ec] = std::from_chars(q, q + strlen(q), *out);
  // Counted from p, so skipped blanks and the plus are included: " 0.5" gives 4.
  return ec == std::errc() ? int(end - p) : 0;
}

uint64_t userKey(const void* user) { return uint64_t(reinterpret_cast<uintptr_t>(user)); }

// Callers have no path for carrying on after this: put, for one, would go on storing characters
// beyond its limit if FATAL returned.
void invalidString(const char* reference) { FATAL("Invalid sfx string: %s", reference); }

}  // namespace

// Relies on the sample table being sorted by case-folded name. A binary search finds the first
// entry that shares the pattern's literal prefix, and a scan then tests the neighbours against the
// whole pattern.
int findSamplesMatching(const char* pattern, char (*names)[64]) {
  // The file-name part: no folder, no extension.
  const char* start = pattern;
  for (const char* p = pattern; *p; p++)
    if (*p == '\\' || *p == '/' || *p == ':') start = p + 1;
  char base[kSfxNameSize];
  snprintf(base, sizeof base, "%s", start);
  // Only the last dot and what follows it go, so "a.b.wav" is looked up as "a.b".
  if (char* dot = strrchr(base, '.')) *dot = 0;
  const int k = int(strcspn(base, "*?"));
  if (k == 0) {
    debugPrintf("SOUND: **ERROR** Can't start a wav string with a wildcard: '%s'\n", pattern);
    return 0;
  }
  // The first name whose first k characters do not sort before the pattern's.
  int lo = 0, hi = getSampleTableCount();
  // Entries below lo sort before the prefix and entries from hi on do not, so the loop ends with
  // lo at the first candidate, or at the table's end.
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (comparePrefix(getSampleTableEntry(mid)->name, base, k) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  int count = 0;
  for (int i = lo; i < getSampleTableCount() && count < kMaxSamplesMatching; i++) {
    const char* name = getSampleTableEntry(i)->name;
    // Names with the same prefix stand together in the table, so the first one that sorts after it
    // ends the scan.
    if (comparePrefix(name, base, k) > 0) break;
    if (wildcardMatch(base, name, false)) snprintf(names[count++], kMatchNameSize, "%s", name);
  }
  return count;
}

uint32_t CSound::startSfxString(const void* user, const char* reference, float x, float y, float z,
                                const float* posSource, int flags) {
  if (isSoundMuted() || !reference || !reference[0]) return 0;
  // The name part, with each range turned into one or two wildcards.
  char name[kSfxNameSize];
  int length = 0;
  const char* p = reference;
  // At most 95 characters get in, so ".wav" and its terminator still fit the 100 bytes.
  auto put = [&](char c) {
    // Room is kept for the ".wav" that a name without extension gets.
    if (length >= kSfxNameSize - 5) invalidString(reference);
    name[length++] = c;
  };
  // A "*" ends the name because it introduces the frequency, so of the wildcards only "?" can be
  // written directly in a reference.
  while (*p && !isBlank(*p) && *p != '*' && *p != '@') {
    if (*p == '[') {
      int a = 0, b = 0, used = 0;
      // sscanf already returns 2 before it looks for the closing bracket; used stays 0 when that
      // is missing. The shortest valid range, "[0,1]", takes 5 characters.
      if (sscanf(p, "[%d,%d]%n", &a, &b, &used) < 2 || used < 5 || a > b) invalidString(reference);
      put('?');
      if (b > 9) put('?');
      p += used;
      continue;
    }
    put(*p++);
  }
  name[length] = 0;
  if (!strchr(name, '.')) strcat(name, ".wav");

  // The sample: "!" tries the digits 0 to 4 in turn.
  char matches[kMaxSamplesMatching][kMatchNameSize];
  int count = 0;
  if (strchr(name, '!')) {
    char tried[kSfxNameSize];
    for (char digit = '0'; digit <= '4' && count == 0; digit++) {
      // Each try starts from the untouched name, as the previous one overwrote its "!" marks.
      // Every "!" in a name gets the same digit, and the first digit with a match ends the search.
      strcpy(tried, name);
      for (char* q = tried; *q; q++)
        if (*q == '!') *q = digit;
      count = findSamplesMatching(tried, matches);
      if (count == 0) debugPrintf("SOUND: **WARNING** No sound files found matching '%s'\n", tried);
    }
  } else {
    count = findSamplesMatching(name, matches);
    if (count == 0) debugPrintf("SOUND: **WARNING** No sound files found matching '%s'\n", name);
  }
  if (count == 0) return 0;
  // count is at least 1 here, so the remainder is defined and stays below count.
  const char* chosen = matches[soundDraw() % count];

  // Modifiers: "@" volume and "*" frequency factor; a later one replaces an earlier one.
  float volume = 1.0f, frequency = 1.0f;
  // p still stands where the name ended: at a blank, "@", "*" or the end of the string.
  while (*p) {
    if (isBlank(*p)) {
      p++;
      continue;
    }
    float value = 0.0f;
    // used covers the mark and its number. A mark without a number gives 1 and any other character
    // gives 0, so both fall under the limit of 2.
    int used = *p == '@' || *p == '*' ? scanFloat(p + 1, &value) + 1 : 0;
    if (used < 2) invalidString(reference);
    if (*p == '@') {
      // Written as a negated comparison so that NaN, which from_chars can read, is rejected too. A
      // volume of 0 is allowed, a frequency of 0 is not.
      if (!(value >= 0.0f)) invalidString(reference);
      volume = value;
    } else {
      if (!(value > 0.0f)) invalidString(reference);
      frequency = value;
    }
    p += used;
  }

  // All parsing is finished before the push, so no return can come between it and the pop. The
  // options set below then end with this start.
  pushSfxOptions();
  if (posSource)
    setNextSfxPosSource(posSource);
  else
    setNextSfxPos(x, y, z);
  setNextSfxOptFlags(flags);
  // The owner fills both user words: a 64-bit address does not fit one.
  const uint64_t key = userKey(user);
  // For example 0x00007FF612345678 is stored as 0x12345678 and 0x7FF6; stopSfxOfUser compares both
  // halves.
  setNextSfxUserData(0, uint32_t(key));
  setNextSfxUserData(1, uint32_t(key >> 32));
  setNextSfxVol(volume);
  setNextSfxFreq(frequency);
  uint32_t handle = gSound.engineStart(chosen);
  popSfxOptions();
  return handle;
}

// The zero coordinates carry no meaning here, as the flag asks for a sound without a place.
uint32_t CSound::playSfx(const void* user, const char* reference) {
  return startSfxString(user, reference, 0, 0, 0, nullptr, kSfxNotSpatialised);
}

// Passes the coordinates by value, so later movement of position has no effect on the sound.
// position must not be null.
uint32_t CSound::playSfxAt(const void* user, const char* reference, const CVector* position) {
  return startSfxString(user, reference, position->x, position->y, position->z, nullptr, 0);
}

// Hands over the address of the vector's first float, so the vector must stay alive and in place
// as long as the voice follows it.
uint32_t CSound::playSfxFollow(const void* user, const char* reference, const CVector* position) {
  return startSfxString(user, reference, 0, 0, 0, &position->x, 0);
}

// The delay is set outside the inner start's own push and pop, and the outer pop keeps it from
// reaching later sounds.
uint32_t CSound::playSfxDelayed(const void* user, const char* reference, float delay) {
  pushSfxOptions();
  setNextSfxDelay(delay);
  uint32_t handle = playSfx(user, reference);
  popSfxOptions();
  return handle;
}

uint32_t CSound::playSfxAtDelayed(const void* user, const char* reference, const CVector* position, float delay) {
  pushSfxOptions();
  setNextSfxDelay(delay);
  uint32_t handle = playSfxAt(user, reference, position);
  popSfxOptions();
  return handle;
}

uint32_t CSound::playSfxFollowDelayed(const void* user, const char* reference, const CVector* position,
                                      float delay) {
  pushSfxOptions();
  setNextSfxDelay(delay);
  uint32_t handle = playSfxFollow(user, reference, position);
  popSfxOptions();
  return handle;
}

bool CSound::isPlaying(uint32_t handle) { return isSfxActive(handle); }

// The leading "::" selects the engine's function; without it the method would call itself.
bool CSound::stopSfx(uint32_t handle) { return ::stopSfx(handle); }

void CSound::stopSfxOfUser(const void* user) {
  const uint64_t key = userKey(user);
  // Held for the whole walk, so that no slot changes owner between the comparison and the kill.
  lockSound();
  for (SfxSlot& v : gSfxSlots)
    if (v.isActive() && v.options.userData[0] == uint32_t(key) && v.options.userData[1] == uint32_t(key >> 32))
      v.kill();
  unlockSound();
}

float CSound::getSampleLength(const char* reference) {
  if (!reference) return -1.0f;
  SampleInfo info;
  info.setDefaults();
  // Cuts off the modifiers: "hit.wav @0.5" asks for "hit.wav". Ranges and wildcards are not
  // expanded here.
  size_t n = strcspn(reference, " \t\n\v\f\r*@");
  // A name that exactly fills the buffer is refused as well, since the terminator needs the last
  // byte.
  if (n >= sizeof info.name) return -1.0f;
  memcpy(info.name, reference, n);
  info.name[n] = 0;
  if (!getSampleInfo(&info)) return -1.0f;
  return info.getLengthSeconds();
}

void CSound::preloadSamples(const char* pattern) {
  if (!pattern || !pattern[0]) return;
  char names[kMaxSamplesMatching][kMatchNameSize];
  // Takes a plain pattern without modifiers, and loads no more than kMaxSamplesMatching samples
  // per call.
  int count = findSamplesMatching(pattern, names);
  for (int i = 0; i < count; i++) preloadSample(names[i], kLoadStatic);
}

void CSound::pickSample(char* out, const char* pattern) {
  // Cleared first, so the caller finds an empty string on the path without a match.
  out[0] = 0;
  char names[kMaxSamplesMatching][kMatchNameSize];
  int count = pattern ? findSamplesMatching(pattern, names) : 0;
  if (count == 0) {
    debugPrintf("SOUND: **WARNING** No sound files found matching '%s'\n", pattern ? pattern : "");
    return;
  }
  snprintf(out, kMatchNameSize, "%s", names[soundDraw() % count]);
}

// The result is squared, so compare it with a squared radius. When the default lookup finds no
// hero, hero stays at the origin and the distance is measured from there.
float CSound::distanceSqToListener(const CVector& point) {
  CVector hero(0, 0, 0);
  gSoundWorld.getHeroPosition(&hero);
  float dx = point.x - hero.x, dy = point.y - hero.y, dz = point.z - hero.z;
  return dx * dx + dy * dy + dz * dz;
}
