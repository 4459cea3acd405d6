/*
 * Loads a surface's texturing from a binary record or a versioned text form and turns it into
 * drawing state. Both forms fill the record in place without resetting it first, so whatever the
 * text leaves out keeps the values clear gave it. A text error comes back as a reason string,
 * which loadText makes fatal and tryLoadText hands to its caller. At drawing time apply sets
 * textures, alpha reference and addressing, then sends the matrix getTextureTransform works out
 * for the current game time.
 */
#include "engine/render/material.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/base/timer.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/draw/mini3d.h"
#include "engine/base/settings.h"

int32_t gSpecularLayerOn = 1;
int32_t gThirdTextureEnabled = 1;

namespace {

constexpr int kBinaryVersion = 7;
constexpr int kTextVersion = 6;
constexpr int kRecordBytes = 356;
constexpr int kLineSize = 512;

bool sameName(const char* a, const char* b) { return strncasecmp(a, b, kTextureNameSize) == 0; }

void setName(STextureRef* ref, const char* name, size_t length) {
  if (length > kTextureNameSize - 1) length = kTextureNameSize - 1;
  memcpy(ref->name, name, length);
  ref->name[length] = '\0';
}

// ---- Binary form: fields read one by one from the record's bytes.

struct SRecordReader {
  const uint8_t* bytes;
  int at = 0;
  // Uses memcpy because the record's bytes promise no alignment. Nothing here tests for the end:
  // loadRecord has the whole record in hand before the first call.
  int32_t word() {
    int32_t v;
    memcpy(&v, bytes + at, 4);
    at += 4;
    return v;
  }
  float real() {
    float v;
    memcpy(&v, bytes + at, 4);
    at += 4;
    return v;
  }
  void ref(STextureRef* r) {
    r->flags = word();
    r->index = word();
    memcpy(r->name, bytes + at, kTextureNameSize);
    r->name[kTextureNameSize - 1] = '\0';  // a name from a file always ends inside its field
    at += kTextureNameSize;
  }
  void wave(CWaveformControl* w) {
    w->type = word();
    w->base = real();
    w->amplitude = real();
    w->frequency = real();
    w->phase = real();
  }
};

// ---- Text form

struct STextReader {
  CInStream* stream;
  char* reason;

  bool fail(const char* text) {
    snprintf(reason, kLoadReasonSize, "%s", text);
    return false;
  }

  // One line without its line end; false at the end of the data.
  bool line(char* buffer) {
    int n = readLine(stream, buffer, kLineSize);
    if (n < 0) return false;
    size_t len = strlen(buffer);
    while (len && (buffer[len - 1] == '\n' || buffer[len - 1] == '\r')) buffer[--len] = '\0';
    return true;
  }

  // A name between double quotes on a line of its own.
  bool quoted(STextureRef* ref) {
    char buffer[kLineSize];
    // The quote must be the first character, and text after the closing one is ignored. In "wall"
    // the closing quote is at index 5, so the length is 5 - 0 - 1 = 4.
    if (!line(buffer) || buffer[0] != '"') return fail("corrupt");
    const char* close = strchr(buffer + 1, '"');
    if (!close) return fail("corrupt");
    setName(ref, buffer + 1, size_t(close - buffer - 1));
    return true;
  }

  // A line of comma-separated integers: false unless all of them are there.
  bool integers(const char* format, int count, int* a, int* b = nullptr, int* c = nullptr) {
    char buffer[kLineSize];
    if (!line(buffer)) return fail("corrupt");
    // Scanning a stream over this one line keeps a short line from taking its missing numbers from
    // the next.
    CInStreamMemory text(buffer, int(strlen(buffer)));
    int got = count == 1 ? readFormatted(&text, format, a)
              : count == 2 ? readFormatted(&text, format, a, b)
                           : readFormatted(&text, format, a, b, c);
    return got == count ? true : fail("corrupt");
  }

  // The line before the controller's data is skipped unread. The inner text has its own buffer
  // because snprintf may not read from the buffer it writes.
  bool control(CWaveformControl* w, const char* what) {
    skipLines(stream, 1);
    char inner[kLoadReasonSize];
    if (CWaveformControl::loadText(w, stream, inner)) return true;
    if (what)
      // A controller's own reasons are short; the precision keeps the whole text inside the buffer.
      snprintf(reason, kLoadReasonSize, "unable to load %s controller.  %.80s", what, inner);
    else
      snprintf(reason, kLoadReasonSize, "%s", inner);
    return false;
  }
};

// Without a version line the version is 0: a single line with three ignored floats, kind, an
// unused integer and the base name. Version 1 adds the bump name, 2 the address mode, 3 the
// specular name; 5 quotes the base name and puts kind beside the address mode; 6 adds the flags.
// Older versions leave flags alone, so into a cleared material they read none of the animation
// sections.
bool readText(CMaterial* m, CInStream* stream, char* reason) {
  STextReader r{stream, reason};
  char buffer[kLineSize];
  int version = 0;
  if (stream->peekChar() == 'v') {
    if (!r.line(buffer)) return r.fail("corrupt");
    CInStreamMemory text(buffer, int(strlen(buffer)));
    if (readFormatted(&text, "v%d", &version) != 1 || version < 1) return r.fail("corrupt");
    if (version > kTextVersion) {
      snprintf(reason, kLoadReasonSize, "Version %d, I can only handle up to version %d", version, kTextVersion);
      return false;
    }
  }

  if (version <= 4) {
    if (!r.line(buffer)) return r.fail("corrupt");
    CInStreamMemory text(buffer, int(strlen(buffer)));
    float ignored[3];
    int kind = 0, unused = 0;
    if (readFormatted(&text, "%f,%f,%f,%d,%d,", &ignored[0], &ignored[1], &ignored[2], &kind, &unused) != 5)
      return r.fail("corrupt");
    // The rest of the line is the name, inner spaces included: "0,0,0,1,0, old brick" gives kind 1
    // and the name old brick.
    const char* name = buffer + text.tell();
    while (*name == ' ' || *name == '\t') name++;
    if (!*name) return r.fail("corrupt");
    m->kind = kind;
    setName(&m->base, name, strlen(name));
  } else if (!r.quoted(&m->base)) {
    return false;
  }
  if (version >= 1 && !r.quoted(&m->bump)) return false;
  if (version >= 3 && !r.quoted(&m->specular)) return false;

  if (version == 6) {
    if (!r.integers("%d,%d,%d", 3, &m->kind, &m->addressMode, &m->flags)) return false;
  } else if (version == 5) {
    if (!r.integers("%d,%d", 2, &m->kind, &m->addressMode)) return false;
  } else if (version >= 2) {
    if (!r.integers("%d", 1, &m->addressMode)) return false;
  }

  if (m->flags & CMaterial::kFlagNoExtraNames) {
    m->bump.name[0] = '\0';
    m->specular.name[0] = '\0';
  }
  // The sections come in this fixed order, which is not the order of the controls in the binary
  // record.
  if ((m->flags & CMaterial::kFlagRotate) && !r.control(&m->rotation, "rotation")) return false;
  if (m->flags & CMaterial::kFlagScroll) {
    if (!r.control(&m->uScroll, "u-translation")) return false;
    if (!r.control(&m->vScroll, "v-translation")) return false;
  }
  if (m->flags & CMaterial::kFlagFlipbook) {
    skipLines(stream, 1);
    if (!r.integers("%d,%d", 2, &m->columns, &m->rows)) return false;
    if (!r.control(&m->frame, nullptr)) return false;
  }
  if (m->flags & CMaterial::kFlagScale) {
    if (!r.control(&m->uScale, "u-scale")) return false;
    if (!r.control(&m->vScale, "v-scale")) return false;
  }
  return true;
}

}  // namespace

void CMaterial::clear() {
  // Zero is the wrong start for some fields: a flipbook has at least one cell, and a scale of 1
  // leaves the texture as it is.
  memset(static_cast<void*>(this), 0, sizeof *this);
  columns = 1;
  rows = 1;
  frame.amplitude = 1.0f;
  rotation.frequency = 1.0f;
  uScale.base = 1.0f;
  uScale.frequency = 1.0f;
  vScale.base = 1.0f;
  vScale.frequency = 1.0f;
  uScroll.frequency = 1.0f;
  vScroll.frequency = 1.0f;
}

bool CMaterial::equals(const CMaterial& o) const {
  return kind == o.kind && sameName(base.name, o.base.name) && sameName(bump.name, o.bump.name) &&
         sameName(specular.name, o.specular.name) && addressMode == o.addressMode && flags == o.flags &&
         CWaveformControl::equals(&frame, &o.frame) && CWaveformControl::equals(&rotation, &o.rotation) &&
         CWaveformControl::equals(&uScale, &o.uScale) && CWaveformControl::equals(&vScale, &o.vScale) &&
         CWaveformControl::equals(&uScroll, &o.uScroll) && CWaveformControl::equals(&vScroll, &o.vScroll);
}

void CMaterial::loadBinary(CInStream* stream) {
  uint8_t bytes[4];
  int32_t version = 0;
  // A short read leaves version at 0, which then fails the test below.
  if (stream->read(bytes, 4) == 4) memcpy(&version, bytes, 4);
  if (version != kBinaryVersion) FATAL("CMaterial::loadBinary - Wrong version %d", version);
  loadRecord(stream);
}

void CMaterial::loadRecord(CInStream* stream) {
  uint8_t bytes[kRecordBytes];
  if (stream->read(bytes, kRecordBytes) != kRecordBytes) FATAL("CMaterial::loadBinary - Unexpected end of data");
  SRecordReader r{bytes};
  kind = r.word();
  r.ref(&base);
  r.ref(&bump);
  r.ref(&specular);
  addressMode = r.word();
  flags = r.word();
  r.wave(&frame);
  r.wave(&rotation);
  r.wave(&uScale);
  r.wave(&vScale);
  r.wave(&uScroll);
  r.wave(&vScroll);
  columns = r.word();
  rows = r.word();
  base.index = 0;
}

void CMaterial::loadText(CInStream* stream) {
  char reason[kLoadReasonSize];
  if (!readText(this, stream, reason)) FATAL("CMaterial::loadText - %s", reason);
}

bool CMaterial::tryLoadText(CInStream* stream, char* reason) { return readText(this, stream, reason); }

// Stage 0 serves for each texture in turn and may end up holding the bump or specular one, so
// apply has to run before drawing.
void CMaterial::cacheTextures() {
  setTexture(&base, 0);
  if (gBumpMapFlag && bump.name[0]) setTexture(&bump, 0);
  if (gSpecularLayerOn && specular.name[0]) setTexture(&specular, 0);
}

// The alpha reference is set on every path, so none carries over from the material before. Kinds
// other than 1 and 8 do not touch blending here.
void CMaterial::apply() {
  setTexture(&base, 0);
  if (kind == 1) {
    CMini3D::enableAlphaBlend();
    CMini3D::setAlphaRef(248);
  } else if (kind == 8) {
    CMini3D::enableAlphaBlend();
    CMini3D::setAlphaRef(0);
  } else {
    CMini3D::setAlphaRef(0);
  }
  if (gBumpMapFlag) setTexture(&bump, 1);
  if (gSpecularLayerOn) setTexture(&specular, 4);
  setTextureAddressMode(addressMode, 0);
  // The mask includes kFlagTransform, which animates nothing by itself: alone it yields the
  // identity matrix.
  if (flags & kTransformMask) {
    float m[8];
    getTextureTransform(gGameTime, m);
    setTextureMatrix(m);
  } else {
    setTextureMatrix(nullptr);
  }
}

// The result maps u' = a u + b v + tu and v' = c u + d v + tv. Rotation comes first, then scale,
// both about the texture's centre, then the flipbook cell and the scroll.
void CMaterial::getTextureTransform(float t, float* out) const {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
  if (flags & kFlagRotate) {
    // Degrees to radians, 0.00555556 being 1/180: 90 gives about 1.5708.
    float angle = CWaveformControl::evaluate(&rotation, t) * 3.14159265f * 0.00555556f;
    a = std::cos(angle);
    b = -std::sin(angle);
    c = std::sin(angle);
    d = std::cos(angle);
  }
  if (flags & kFlagScale) {
    float su = CWaveformControl::evaluate(&uScale, t), sv = CWaveformControl::evaluate(&vScale, t);
    a *= su;
    b *= su;
    c *= sv;
    d *= sv;
  }
  // Brings the centre (0.5, 0.5) to the origin; the 0.5 added later puts it back. At 90 degrees a,
  // b, c, d are 0, -1, 1, 0, so tu and tv start as 0.5 and -0.5, end as 1 and 0, and the centre
  // stays put.
  float tu = -0.5f * (a + b), tv = -0.5f * (c + d);
  if (!(flags & kFlagFlipbook)) {
    tu += 0.5f;
    tv += 0.5f;
    if (flags & kFlagScroll) {
      tu += CWaveformControl::evaluate(&uScroll, t);
      tv += CWaveformControl::evaluate(&vScroll, t);
    }
  } else {
    // A material from a file may say 0 cells: it has one.
    int across = columns < 1 ? 1 : columns, down = rows < 1 ? 1 : rows;
    float fu = 1.0f / float(across), fv = 1.0f / float(down);
    a *= fu;
    b *= fu;
    tu *= fu;
    c *= fv;
    d *= fv;
    tv *= fv;
    // With 4 x 2 cells a position of 0.6 gives floor(4.8) = 4: column 0, row 1. The texture then
    // covers u from 0 to 0.25 and v from 0.5 to 1.
    int n = toFixed(std::floor(CWaveformControl::evaluate(&frame, t) * float(across) * float(down)));
    int column = n % across, row = n / across;
    tu += (float(column) + 0.5f) * fu;
    tv += (float(row) + 0.5f) * fv;
    if (flags & kFlagScroll) {
      // Scroll counts in cells here: 1 moves by one cell, not by the whole texture.
      tu += CWaveformControl::evaluate(&uScroll, t) * fu;
      tv += CWaveformControl::evaluate(&vScroll, t) * fv;
    }
  }
  const float m[8] = {a, b, 0.0f, tu, c, d, 0.0f, tv};
  memcpy(out, m, sizeof m);
}

// With target 10, current 0 and rate 2, a dt of 0.1 gives 2, while 0.5 makes the product 1 and
// lands on 10. A rate of zero or less jumps straight to the target.
float rampValue(float target, float rate, float current, float dt) {
  if (rate > 0.0f && rate * dt < 1.0f) return current + (target - current) * rate * dt;
  return target;
}
