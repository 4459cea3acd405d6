/*
 * Reads a sample's option text line by line into its SampleInfo. parseSfxFile opens the file named
 * after the sample and hands the stream to parseSfxStream, which strips comments and blanks and
 * passes each remaining line to parseLine. SParse carries the line numbers of the distance
 * settings from one line to the next, since those settings depend on each other and may not be
 * repeated. The first bad line ends the parse with a message, and what earlier lines set stays in
 * the info.
 */
#include "engine/sound/sfxfile.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/base/kvstream.h"
#include "engine/base/textutil.h"
#include "engine/sound/sampleinfo.h"

namespace {

constexpr int kLineSize = 300;

// The formatted reader over one line, so that numbers read in the C locale.
template <class... Args>
int scanLine(const char* line, const char* format, Args&&... args) {
  CInStreamMemory stream(const_cast<char*>(line), int(strlen(line)));
  return readFormatted(&stream, format, args...);
}

// Line numbers start at 1, so 0 is free to mean that a setting has not been given.
struct SParse {
  SampleInfo* info;
  char* error;
  int refLine = 0;  // line of the reference distance, 0 when not given
  int minLine = 0;  // line of the minimum distance (minDist or maxVol)
};

template <class... Args>
bool fail(SParse& p, const char* format, Args... args) {
  snprintf(p.error, kSfxErrorSize, format, args...);
  return false;
}

// One non-empty line; false with the reason on an error.
bool parseLine(SParse& p, const char* line, int number) {
  SampleInfo* info = p.info;
  float f;
  int n;
  char word[64];
  if (scanLine(line, "refDist =%f", &f) == 1) {
    if (p.refLine) return fail(p, "Reference distance specified on line %d, then again on line %d", p.refLine, number);
    if (f < 0.1f) return fail(p, "Reference volume distance %g is too small line %d!", double(f), number);
    info->refDist = f;
    // A default minimum that holds refDist / distance to 4. A minimum given on an earlier line is
    // kept, and a later minDist or maxVol line may still replace this one, since minLine stays 0.
    if (!p.minLine) info->minDist = f / 4.0f;
    p.refLine = number;
  } else if (scanLine(line, "minDist =%f", &f) == 1) {
    if (p.minLine) return fail(p, "Minimum distance specified on line %d, then again on line %d", p.minLine, number);
    if (f < 0.1f) return fail(p, "Reference volume distance %g is too small line %d!", double(f), number);
    info->minDist = f;
    p.minLine = number;
  } else if (scanLine(line, "maxDist =%f", &f) == 1) {
    info->maxDist = f;
  } else if (scanLine(line, "priority = %d", &n) == 1) {
    info->priority = n;
  } else if (scanLine(line, "maxVol =%f", &f) == 1) {
    if (!p.refLine) return fail(p, "maxVol specified on line %d without first specifying reference distance", number);
    if (p.minLine) return fail(p, "Minimum distance specified on line %d, then again on line %d", p.minLine, number);
    if (f < 0.001f) return fail(p, "maxVol %g is too small line %d!", double(f), number);
    // The distance at which refDist / distance reaches the wanted volume: refDist 10 and maxVol 4
    // give 2.5. This is why refDist has to come first.
    info->minDist = info->refDist / f;
    p.minLine = number;
  } else if (scanLine(line, "length =%d", &n) == 1) {
    if (n < 1) return fail(p, "Invalid length %d line %d", n, number);
    // A length above zero that is already known may be confirmed but not changed.
    if (info->length > 0 && info->length != n)
      return fail(p, "Length %d doesn't match previously known value of %d, line %d", n, info->length, number);
    info->length = n;
  } else if (strcasecmp(line, "loop") == 0) {
    info->segmentCount = 1;
    info->loopStart[0] = 0;
    // Takes the length known at this point, so a length line placed before the loop line is what
    // counts here.
    info->segmentEnd[0] = info->length;
  } else if (scanLine(line, "cacheControl = %s", word) == 1) {
    if (strcasecmp(word, "normal") == 0)
      info->cacheKind = kCacheNormal;
    else if (strcasecmp(word, "static") == 0)
      info->cacheKind = kCacheStatic;
    else if (strcasecmp(word, "stream") == 0)
      info->cacheKind = kCacheStream;
    else
      return fail(p, "Invalid cache type '%s' on line %d", word, number);
  } else {
    return fail(p, "Error parsing line %d: %s", number, line);
  }
  return true;
}

}  // namespace

bool parseSfxStream(SampleInfo* info, CInStream* stream, char* errorText) {
  SParse p{info, errorText};
  errorText[0] = 0;
  char line[kLineSize];
  for (int number = 1; readLine(stream, line, sizeof line) >= 0; number++) {
    cutLineComment(line);
    trimBlanks(line);
    if (line[0] && !parseLine(p, line, number)) return false;
  }
  // Runs once after the last line, when length and loop are both settled; a failed parse never
  // gets here.
  info->fixSegmentEnds();
  return true;
}

bool parseSfxFile(SampleInfo* info, char* errorText) {
  char name[kSampleNameSize + 8];
  snprintf(name, sizeof name, "%s.sfx", info->name);
  errorText[0] = 0;
  CInStreamFile stream;
  // Option files are optional: without one the info keeps the values it came with.
  if (!stream.open("sound", name, 1)) return true;
  return parseSfxStream(info, &stream, errorText);
}
