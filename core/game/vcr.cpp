/*
 * Keeps recordings in a fixed cache and plays one at a time by writing its records into a
 * character's control block. play points records at a cached entry, loading it on a miss, and
 * driveControls then advances it step by step until playStep reports the end. records borrows the
 * cache's memory, so playback must stop before an entry is freed. The load checks rely on FATAL
 * not returning.
 */
#include "core/game/vcr.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/game/playercontrols.h"
#include "core/characters/character.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

CVcr gVcr;

namespace vcrplayback {

// The file is opened by name inside "data"; the file layer refuses names that leave the tree.
int loadFromData(CVcr* vcr, const char* name) {
  CInStreamFile file;
  if (!file.open("data", name, 1)) FATAL("Can't open %s", name);
  return vcr->load(name, &file);
}

bool readWord(CInStream* stream, void* out) { return stream->read(out, 4) == 4; }

}  // namespace vcrplayback

CVcr::~CVcr() {
  for (int i = 0; i < cacheCount; i++) free(entries[i].records);
}

void CVcr::resetCache() {
  debugPrintf("VCR: resetCache\n");
  stop();
  for (int i = 0; i < cacheCount; i++) free(entries[i].records);
  memset(entries, 0, sizeof entries);
  cacheCount = 0;
}

void CVcr::freeCache() { resetCache(); }

void CVcr::cache(const char* name) {
  debugPrintf("VCR: cache(%s)\n", name);
  // A level started again keeps its caches and runs its init section again: the recording is
  // already there.
  if (findCached(name) >= 0) return;
  vcrplayback::loadFromData(this, name);
}

// The entry is counted last, once its records are complete. Names are not compared here: callers
// try findCached first, or one recording would take two entries.
int CVcr::load(const char* name, CInStream* stream) {
  if (cacheCount >= kVcrCacheSize) FATAL("CVcr::load - cache full");
  SVcrCacheEntry& entry = entries[cacheCount];
  snprintf(entry.name, sizeof entry.name, "%s", name);
  int32_t version = 0, count = 0;
  if (!vcrplayback::readWord(stream, &version)) FATAL("%s is corrupt", name);
  if (version != kVcrVersion) FATAL("%s is version %d - must be version %d", name, version, kVcrVersion);
  if (!vcrplayback::readWord(stream, &count)) FATAL("%s is corrupt", name);
  // The count must describe records the file can hold before anything is allocated for them.
  if (count < 0) FATAL("%s is corrupt", name);
  // A negative size skips this check. With 92 bytes left, three records (72) pass and four (96) do
  // not; the product is 64-bit, so a huge count cannot wrap.
  const int64_t left = streamBytesLeft(stream);
  if (left >= 0 && int64_t(count) * kVcrRecordBytes > left) FATAL("%s is corrupt", name);
  // The extra byte keeps the request above zero: for an empty recording malloc(0) may return null,
  // which would read as out of memory.
  SVcrRecord* records = static_cast<SVcrRecord*>(malloc(size_t(count) * sizeof(SVcrRecord) + 1));
  if (!records) FATAL("Out of memory loading %s", name);
  for (int i = 0; i < count; i++) {
    SVcrRecord& r = records[i];
    if (!vcrplayback::readWord(stream, &r.duration) || !vcrplayback::readWord(stream, &r.forward) ||
        !vcrplayback::readWord(stream, &r.turn) || !vcrplayback::readWord(stream, &r.look) ||
        !vcrplayback::readWord(stream, &r.strafe) || !vcrplayback::readWord(stream, &r.buttons)) {
      free(records);
      FATAL("%s is corrupt", name);
    }
  }
  entry.recordCount = count;
  entry.records = records;
  return cacheCount++;
}

int CVcr::findCached(const char* name) const {
  for (int i = 0; i < cacheCount; i++)
    if (!strcasecmp(entries[i].name, name)) return i;
  return -1;
}

void CVcr::play(const char* name) {
  debugPrintf("VCR: prepareing to play '%s'\n", name);
  stop();
  int at = findCached(name);
  if (at < 0) {
    debugPrintf("VCR: **WARNING** cache miss on VCR file '%s'.\n", name);
    debugPrintf("VCR:             Please call cacheVcrFile(%s) in the initSection of the script\n", name);
    at = vcrplayback::loadFromData(this, name);
  }
  records = entries[at].records;
  recordCount = entries[at].recordCount;
  state = kPlaying;
  index = 0;
  time = 0.0f;
}

void CVcr::stop() {
  state = kStopped;
  records = nullptr;
  index = 0;
  time = 0.0f;
}

bool CVcr::playStep(CVcr* vcr, SCharacterControls* controls, float dt) {
  if (vcr->state == kEnded || !vcr->records) return false;
  // Buttons of the record in play before time advances, so a press or release is judged against
  // the last step even when records are skipped.
  const uint32_t previous = vcr->index < vcr->recordCount ? vcr->records[vcr->index].buttons : 0;
  vcr->time += dt;
  while (vcr->index < vcr->recordCount - 1) {
    const SVcrRecord& r = vcr->records[vcr->index];
    if (vcr->time < r.duration) {
      controls->forward = r.forward;
      controls->strafe = r.strafe;
      controls->turn = r.turn;
      controls->look = r.look;
      for (int i = 0; i < kControlButtonCount; i++)
        updateControlButton(&controls->buttons[i], (r.buttons >> i) & 1, (previous >> i) & 1, dt);
      return true;
    }
    vcr->time -= r.duration;
    vcr->index++;
  }
  // records stays set here, so it is the state that makes later calls return false until play or
  // stop.
  vcr->state = kEnded;
  return false;
}

bool CVcr::driveControls(SCharacterControls* controls, float dt) {
  if (playStep(this, controls, dt)) return true;
  clearCharacterControls(controls);
  return false;
}
