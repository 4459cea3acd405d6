/*
 * Reads the tuning values of soft bodies from text files and keeps them in a fixed cache, one slot
 * per set file. A lookup by set and list name loads the set on first use; the set file names the
 * values files, and each of those holds a header and one entry per body. The pointers handed out
 * lead into the cache and hold until it is reset. The version of the file being read is shared
 * through a global, which the list's loader must set before it loads entries. Bad counts, versions
 * and unopenable files go to FATAL, whereas a short or out-of-range entry is only reported.
 */
#include "engine/softbody/softbsimvalues.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

namespace {

// A fixed array, so lists already handed out do not move when another set is loaded.
SSoftBsimValuesFileList gSoftBsimSets[kMaxSoftBsimValuesSets];
int gSoftBsimSetCount = 0;
// The version of the values file being read, for its entries.
int gSoftBsimFileVersion = 0;

// Without a name the first list is meant; names are compared regardless of case.
SSoftBsimValuesList* findList(SSoftBsimValuesFileList& set, const char* listName) {
  if (!listName) return set.count > 0 ? &set.lists[0] : nullptr;
  for (int i = 0; i < set.count; i++)
    if (!strcasecmp(set.lists[i].name, listName)) return &set.lists[i];
  return nullptr;
}

}  // namespace

// Checks just the fields that were read. A mass that is not above 0 is reported but kept, while a
// magnitude beyond the limit is reported and replaced by the limit with the same sign.
void SSoftBsimValues::checkRanges(int read, const char* source) {
  struct SField {
    int index;  // in the line, as kFields of load
    const char* key;
    float* value;
    bool mass;
  };
  const SField fields[] = {{1, "targetStrength", &targetStrength, false}, {2, "drag", &drag, false},
                           {3, "gravity", &gravity, false},               {11, "radius", &radius, false},
                           {12, "baseMass", &baseMass, true},             {13, "tipMass", &tipMass, true},
                           {14, "friction", &friction, false}};
  const char* file = source ? source : "(no file)";
  for (const SField& f : fields) {
    // With 12 fields read, the indices 0 to 11 are filled: radius is still checked, baseMass at 12
    // is not.
    if (f.index >= read) continue;
    float& v = *f.value;
    if (f.mass && !(v > 0))
      debugPrintf("%s: %s of soft-body entry \"%s\" cannot take \"%g\": a body that moves the point needs a mass "
                  "above 0\n", file, f.key, name, double(v));
    if (std::fabs(v) > kMaxSoftBsimMagnitude) {
      const float held = std::copysign(kMaxSoftBsimMagnitude, v);
      debugPrintf("%s: %s of soft-body entry \"%s\" cannot take \"%g\": beyond %g, %g is used\n", file, f.key, name,
                  double(v), double(kMaxSoftBsimMagnitude), double(held));
      v = held;
    }
  }
}

// Reads one line of values in the layout the file's version calls for. The number of fields read
// tells whether the line was complete and, if not, which field stopped it.
void SSoftBsimValues::load(CInStream* stream, const char* source) {
  static const char* const kFields[] = {"boneIndex", "targetStrength", "drag",         "gravity",  "damping",
                                        "boneVector", "boneVector",    "boneVector",   "targetVector",
                                        "targetVector", "targetVector", "radius",      "baseMass", "tipMass",
                                        "friction",   "airDrag",       "accelerationFollow", "tipSphere",
                                        "baseSphere"};
  int read = 0, expected = 0;
  if (gSoftBsimFileVersion < 9) FATAL("Old file version");
  if (gSoftBsimFileVersion > 12) FATAL("Invalid file version");
  if (gSoftBsimFileVersion == 9) {
    expected = 17;
    read = readFormatted(stream, "%d,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f", &boneIndex, &targetStrength, &drag,
                  &gravity, &damping, &boneVector.x, &boneVector.y, &boneVector.z, &targetVector.x, &targetVector.y,
                  &targetVector.z, &radius, &baseMass, &tipMass, &friction, &airDrag, &accelerationFollow);
    // Version 9 has no columns for the spheres, so the tip gets one and the base none.
    tipSphere = 1;
    baseSphere = 0;
  } else {
    // The format writes whole ints, the members are single bytes. Starting from the present values
    // keeps them where the line ends early.
    int tip = tipSphere, base = baseSphere;
    expected = 19;
    read = readFormatted(stream, "%d,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%d,%d", &boneIndex, &targetStrength,
                  &drag, &gravity, &damping, &boneVector.x, &boneVector.y, &boneVector.z, &targetVector.x,
                  &targetVector.y, &targetVector.z, &radius, &baseMass, &tipMass, &friction, &airDrag,
                  &accelerationFollow, &tip, &base);
    tipSphere = uint8_t(tip);
    baseSphere = uint8_t(base);
  }
  // A negative result, as at the end of the file, would otherwise index before the table of names.
  if (read < 0) read = 0;
  checkRanges(read, source);
  if (read >= expected) {
    skipLines(stream, 1);
    return;
  }
  // The fields from the first that does not read on are left unset, as the file's readers expect
  // complete lines; whoever edits the file learns where it falls short.
  char rest[64] = "";
  // What is left of the line begins with the text that could not be read. read is below expected
  // here, so it names the first missing field: 3 stands for gravity.
  readLine(stream, rest, int(sizeof rest));
  debugPrintf("%s: %s of soft-body entry \"%s\" cannot take \"%s\"; it and the fields after it are left unset\n",
              source ? source : "(no file)", kFields[read], name, rest);
}

// Drops the old entries, then reads version, entry count, the switches from version 10 on, and two
// lines per entry: its name and its values.
void SSoftBsimValuesList::load(CInStream* stream, const char* source) {
  free();
  skipLines(stream, 1);
  int version = 0;
  readFormatted(stream, "%d", &version);
  skipLines(stream, 2);
  int entryCount = 0;
  readFormatted(stream, "%d", &entryCount);
  skipLines(stream, 1);
  // The count sizes a fixed table of bodies: more than it holds is refused.
  if (entryCount < 0 || entryCount > kMaxSoftBsimValuesEntries)
    FATAL("SSoftBsimValuesList::load - %s: %d entries (0 to %d)", source, entryCount, kMaxSoftBsimValuesEntries);
  // These stand for files before version 10, which have no line of switches, and for version 10
  // too.
  tipSpheres = 1;
  baseSpheres = 1;
  followRotation = 0;
  accelerationResponse = 0;
  listFlag = 0;
  listFactor = 0.6f;
  if (version >= 10) {
    skipLines(stream, 1);
    // Starting from the defaults, so a line that ends early leaves the remaining switches as they
    // were.
    int tips = tipSpheres, bases = baseSpheres, response = accelerationResponse, flag = listFlag;
    float follow = followRotation, factor = listFactor;
    if (version == 12)
      readFormatted(stream, "%d,%d,%f,%d,%d,%f", &tips, &bases, &follow, &response, &flag, &factor);
    else if (version == 11)
      readFormatted(stream, "%d,%d,%f,%d,%d", &tips, &bases, &follow, &response, &flag);
    else
      readFormatted(stream, "%d,%d", &tips, &bases);
    // Version 10 carries the switches without using them.
    if (version >= 11) {
      tipSpheres = uint8_t(tips);
      baseSpheres = uint8_t(bases);
      followRotation = follow;
      accelerationResponse = uint8_t(response);
      listFlag = uint8_t(flag);
      listFactor = factor;
    }
    skipLines(stream, 1);
  }
  skipLines(stream, 1);
  // At least one element, so entries is set even for an empty list. The nothrow form returns null
  // when memory runs out, which the test below needs.
  entries = new (std::nothrow) SSoftBsimValues[size_t(entryCount > 0 ? entryCount : 1)]();
  if (!entries) FATAL("Out of memory");
  count = entryCount;
  // Must come before the loop, as each entry picks its layout by it.
  gSoftBsimFileVersion = version;
  for (int i = 0; i < count; i++) {
    readLine(stream, entries[i].name, int(sizeof entries[i].name));
    entries[i].load(stream, source);
  }
}

void SSoftBsimValuesList::load(const char* fileName) {
  CInStreamFile file;
  if (!file.open("models", fileName, 0)) FATAL("SSoftBsimValuesList::load - Can't open %s", fileName);
  load(&file, fileName);
  file.close();
}

// Can be called on an empty or already freed list: deleting null does nothing, and the pointer is
// cleared.
void SSoftBsimValuesList::free() {
  delete[] entries;
  entries = nullptr;
  count = 0;
}

// The first line gives the number of lists; each further line names a values file and the list
// name it is found under.
void SSoftBsimValuesFileList::load(const char* setFileName) {
  free();
  // A name cut short would not match in the cache lookup, so one that does not fit with its
  // terminating zero is refused.
  if (strlen(setFileName) >= sizeof name)
    FATAL("SSoftBsimValuesFileList::load - %s: name longer than %d characters", setFileName, int(sizeof name) - 1);
  CInStreamFile file;
  if (!file.open("models", setFileName, 0)) FATAL("SSoftBsimValuesFileList::load - Can't open %s", setFileName);
  snprintf(name, sizeof name, "%s", setFileName);
  int listCount = 0;
  readFormatted(&file, "%d", &listCount);
  skipLines(&file, 1);
  if (listCount < 0 || listCount > kMaxSoftBsimValuesLists)
    FATAL("SSoftBsimValuesFileList::load - %s: %d lists (0 to %d)", setFileName, listCount, kMaxSoftBsimValuesLists);
  for (int i = 0; i < listCount; i++) {
    char valuesName[kMaxPath] = "", listName[kMaxPath] = "";
    readFormatted(&file, "%s %s", valuesName, listName);
    skipLines(&file, 1);
    // Refused rather than cut for the same reason: findList compares whole names.
    if (strlen(listName) >= sizeof lists[i].name)
      FATAL("SSoftBsimValuesFileList::load - %s: list name %s longer than %d characters", setFileName, listName,
            int(sizeof lists[i].name) - 1);
    snprintf(lists[i].name, sizeof lists[i].name, "%s", listName);
    lists[i].load(valuesName);
    // Raised list by list, so count covers only lists that have been loaded.
    count = i + 1;
  }
  file.close();
}

// Goes through all slots, not just the counted ones, and clears the name so the slot no longer
// answers to it.
void SSoftBsimValuesFileList::free() {
  for (SSoftBsimValuesList& list : lists) list.free();
  count = 0;
  name[0] = 0;
}

// Searches the cache first and loads the set if it is not there. A missing file returns null and
// takes no slot, so it is looked for again on the next call; an unknown list name in a present set
// returns null as well.
SSoftBsimValuesList* getSoftBsimValuesList(const char* setFileName, const char* listName) {
  for (int i = 0; i < gSoftBsimSetCount; i++)
    if (!strcasecmp(gSoftBsimSets[i].name, setFileName)) return findList(gSoftBsimSets[i], listName);
  SFileInfo info;
  if (!findFileInfoIn("models", setFileName, &info)) return nullptr;
  // Checked only when a new set is needed, so a full cache still serves the sets it holds.
  if (gSoftBsimSetCount >= kMaxSoftBsimValuesSets) FATAL("Soft body sim values cache overflow!");
  SSoftBsimValuesFileList& set = gSoftBsimSets[gSoftBsimSetCount];
  set.load(setFileName);
  // Counted after loading, so a lookup does not come upon a half-filled set.
  gSoftBsimSetCount++;
  return findList(set, listName);
}

// Frees the entries of every set, so lists obtained earlier must not be used after this.
void resetSoftBsimValuesCache() {
  for (SSoftBsimValuesFileList& set : gSoftBsimSets) set.free();
  gSoftBsimSetCount = 0;
}

int countCachedSoftBsimSets() { return gSoftBsimSetCount; }
