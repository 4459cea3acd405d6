/*
 * Reads motion records from a text or a binary stream into SMotion, and answers name, state and
 * frame lookups on a motion list. Both loaders clear the motion first, then read the header, the
 * end transition, the transitions, the events and the keys in that order. Each count is checked
 * before its loop runs, because events and keys are fixed arrays and the transitions are allocated
 * from the count. Malformed input ends in a fatal error, not in a return code.
 */
#include "engine/model/motion.h"

#include <cmath>
#include <cstring>
#include <new>
#include <strings.h>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/model/smbread.h"

namespace {

constexpr const char* kWho = "Skeletal data";

// The old pointer is overwritten without a delete, so clear() must have run before, as it does in
// both loaders. A count of 0 leaves transitions null.
void allocTransitions(SMotion* m, int count) {
  m->transitionCount = count;
  if (count <= 0) return;
  m->transitions = new (std::nothrow) STransition[size_t(count)];
  if (!m->transitions) FATAL("Out of memory");
  memset(m->transitions, 0, sizeof(STransition) * size_t(count));
}

// The order of the reads is the layout of the record: six fields of 4 bytes, 24 in all, which
// equals sizeof(STransition).
void readTransition(CInStream* stream, STransition* t, const char* source) {
  t->stateKey = readMotionInt(stream, source, "transition state");
  t->kind = readMotionInt(stream, source, "transition kind");
  t->targetMotion = readMotionInt(stream, source, "transition target");
  readMotionBytes(stream, &t->targetFrame, 4, source, "transition frame");
  readMotionBytes(stream, &t->duration, 4, source, "transition duration");
  // Four bytes are read into a one-byte field, so the last three land in pad, which directly
  // follows flag. The memset then wipes them, and only the first byte of the stored value counts.
  readMotionBytes(stream, &t->flag, 4, source, "transition flag");
  memset(t->pad, 0, sizeof t->pad);
}

// A text field group: the caption line, then the fields, then the rest of their line.
void skipCaption(CInStream* stream) { skipLines(stream, 1); }

// got is the number of fields that were converted, so a line that breaks off early is fatal too.
void checkText(const SMotion* m, int got, int wanted) {
  if (got != wanted) FATAL("SMotion '%s' corrupt", m->name);
}

}  // namespace

void readMotionBytes(CInStream* stream, void* buffer, int size, const char* source, const char* field) {
  smbRead(stream, buffer, size, kWho, source, field);
}

int32_t readMotionInt(CInStream* stream, const char* source, const char* field) {
  return smbReadInt32(stream, kWho, source, field);
}

// The limit is compared before the stream is consulted. A negative limit skips that comparison,
// which is how the transition count, having no fixed array to fit, is passed in.
void checkMotionCount(CInStream* stream, int64_t count, int64_t limit, int64_t itemSize, const char* source,
                      const char* field) {
  if (limit >= 0 && count > limit) FATAL("%s - %s: %s %lld over %lld", kWho, source, field, (long long)count,
                                         (long long)limit);
  smbCheckCount(stream, count, itemSize, kWho, source, field);
}

SMotion::SMotion() {
  memset(name, 0, sizeof name);
  frameCount = 0;
  rate = 0;
  state = 0;
  endFrame = 0;
  memset(&endTransition, 0, sizeof endTransition);
  transitionCount = 0;
  transitions = nullptr;
  eventCount = 0;
  memset(events, 0, sizeof events);
  keyCount = 0;
  memset(keys, 0, sizeof keys);
}

// The qualified call names this class's clear() outright. By the time this destructor runs, the
// derived part of the object is already gone.
SMotion::~SMotion() { SMotion::clear(); }

// Makes the motion empty, ready for another load. Only the first four name bytes are zeroed,
// enough for an empty string; rate, state, endFrame and endTransition keep their old values until
// a loader overwrites them.
void SMotion::clear() {
  delete[] transitions;
  transitions = nullptr;
  memset(name, 0, 4);
  frameCount = 0;
  transitionCount = 0;
  eventCount = 0;
  keyCount = 0;
}

// Each group is a caption line, then a line of values. The skipLines after every read drops the
// rest of the value line, so removing one would shift all later reads by a line.
void SMotion::loadText(CInStream* stream) {
  clear();
  skipCaption(stream);
  checkText(this, readFormatted(stream, "\"%[^\"]\",%f,%d,%d", name, &rate, &state, &frameCount), 4);
  skipLines(stream, 1);
  skipCaption(stream);
  checkText(this, readFormatted(stream, "%d,%d,%f", &endFrame, &endTransition.targetMotion,
                                &endTransition.targetFrame), 3);
  skipLines(stream, 1);
  skipCaption(stream);
  // The number goes through an int because %d stores a whole int, while the flag field is a single
  // byte. Any nonzero value becomes 1.
  int flag = 0;
  checkText(this, readFormatted(stream, "%d,%f,%d", &endTransition.kind, &endTransition.duration, &flag), 3);
  endTransition.flag = flag != 0;
  skipLines(stream, 1);

  skipCaption(stream);
  int count = 0;
  readFormatted(stream, "%d", &count);  // taken as read
  skipLines(stream, 1);
  // The count is bounded before it sizes an allocation: 0x10000 transitions of 24 bytes come to
  // 1.5 MB at most.
  if (count < 0 || count > 0x10000) FATAL("SMotion '%s' corrupt: transition count %d", name, count);
  allocTransitions(this, count);
  for (int i = 0; i < count; i++) {
    STransition& t = transitions[i];
    checkText(this, readFormatted(stream, "%d,%d,%d,%f,%f,%d", &t.stateKey, &t.kind, &t.targetMotion, &t.targetFrame,
                                  &t.duration, &flag), 6);
    t.flag = flag != 0;
    skipLines(stream, 1);
  }

  skipCaption(stream);
  checkText(this, readFormatted(stream, "%d", &eventCount), 1);
  skipLines(stream, 1);
  // Must stay ahead of the loop, which writes into the fixed events array. The same holds for the
  // key count below.
  if (eventCount < 0 || eventCount > kMaxMotionEvents)
    FATAL("SMotion '%s' corrupt: event count %d (at most %d)", name, eventCount, kMaxMotionEvents);
  for (int i = 0; i < eventCount; i++) {
    checkText(this, readFormatted(stream, "%d,%d", &events[i].frame, &events[i].event), 2);
    skipLines(stream, 1);
  }

  skipCaption(stream);
  checkText(this, readFormatted(stream, "%d", &keyCount), 1);
  skipLines(stream, 1);
  if (keyCount < 0 || keyCount > kMaxMotionKeys)
    FATAL("SMotion '%s' corrupt: key count %d (at most %d)", name, keyCount, kMaxMotionKeys);
  for (int i = 0; i < keyCount; i++) {
    checkText(this, readFormatted(stream, "%d", &keys[i]), 1);
    skipLines(stream, 1);
  }
}

void SMotion::loadBinary(CInStream* stream, const char* source) {
  clear();
  // clear() wipes only four bytes of the name, and the file supplies just 30 of the 32, so the
  // whole buffer is zeroed here.
  memset(name, 0, sizeof name);
  readMotionBytes(stream, name, kMotionFileNameSize, source, "motion name");
  // The file's name field may fill all 30 bytes without a terminator, so the last one is
  // overwritten: at most 29 characters survive.
  name[kMotionFileNameSize - 1] = 0;
  // The test that follows is written as a negation so that NaN, which fails every comparison, is
  // refused as well. A rate of 0 passes, so code that divides by the rate has to test for it.
  readMotionBytes(stream, &rate, 4, source, "rate");
  // Frames advanced per second of the step: a rate below 0 runs the motion's clock backwards off
  // the float's range, and one beyond every number never ends.
  if (!(rate >= 0) || std::isinf(rate))
    FATAL("%s - %s: rate of motion \"%s\" cannot be \"%g\" frames per second", kWho, source, name, double(rate));
  state = readMotionInt(stream, source, "state");
  frameCount = readMotionInt(stream, source, "frame count");
  endFrame = readMotionInt(stream, source, "end frame");
  readTransition(stream, &endTransition, source);
  int count = readMotionInt(stream, source, "transition count");
  // The check comes before the allocation, so a corrupt count is refused before memory is
  // requested for it.
  checkMotionCount(stream, count, -1, sizeof(STransition), source, "transition count");
  allocTransitions(this, count);
  for (int i = 0; i < count; i++) readTransition(stream, &transitions[i], source);
  eventCount = readMotionInt(stream, source, "event count");
  // The item size of 8 is the two 32-bit integers that the loop reads for each event.
  checkMotionCount(stream, eventCount, kMaxMotionEvents, 8, source, "event count");
  for (int i = 0; i < eventCount; i++) {
    events[i].frame = readMotionInt(stream, source, "event frame");
    events[i].event = readMotionInt(stream, source, "event number");
  }
  keyCount = readMotionInt(stream, source, "key count");
  checkMotionCount(stream, keyCount, kMaxMotionKeys, 4, source, "key count");
  for (int i = 0; i < keyCount; i++) keys[i] = readMotionInt(stream, source, "key frame");
}

CMotionList::CMotionList() { memset(stateNames, 0, sizeof stateNames); }

// Case is ignored and the first match wins, so a later motion with a duplicate name can't be
// reached by name. With report false a miss returns -1, which callers must handle.
int CMotionList::findMotion(const char* name, bool report) {
  int count = getMotionCount();
  for (int i = 0; i < count; i++)
    if (!strcasecmp(motion(i)->name, name)) return i;
  if (report) FATAL("Can't find motion \"%s\" in motion list", name);
  return -1;
}

// At most 30 characters are compared, so a stored name that fills its slot without a terminator is
// not read past its end. The length test then refuses a wanted name of 30 or more characters,
// which could otherwise match on its first 30 alone.
int CMotionList::findState(const char* name, bool report) {
  for (int i = 0; i < stateCount; i++)
    if (!strncasecmp(stateNames[i], name, kStateNameSize) && strlen(name) < size_t(kStateNameSize)) return i;
  if (report) FATAL("Can't find state \"%s\" in motion list", name);
  return -1;
}

// With 10 frames the last one is 9. If the end transition is a jump and endFrame is at least 9,
// frame 9.4 gives frame 9 of this motion, the jump's target as the next pair and a blend of 0.4.
// Otherwise the position is held at 9 with no blend.
void CMotionList::resolveFrame(int index, float frame, int* outMotion, float* outFrame, int* nextMotion,
                               float* nextFrame, float* blend) {
  *outMotion = *nextMotion = index;
  *blend = 0;
  SMotion* m = motion(index);
  float last = float(m->frameCount - 1);
  if (frame <= 0) {
    *outFrame = *nextFrame = 0;
    return;
  }
  if (frame < last) {
    *outFrame = *nextFrame = frame;
    return;
  }
  *outFrame = *nextFrame = last;
  if (float(m->endFrame) >= last && m->endTransition.kind == STransition::kJump) {
    *nextMotion = m->endTransition.targetMotion;
    *nextFrame = m->endTransition.targetFrame;
    *blend = frame - last;
    // Once the blend is about complete, or the frame lies a whole frame or more past the end, both
    // pairs become the jump's target.
    if (*blend > 0.999f) {
      *outMotion = *nextMotion;
      *outFrame = *nextFrame;
      *blend = 0;
    }
  }
}
