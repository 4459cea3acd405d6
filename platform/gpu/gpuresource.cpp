// Textures, surfaces and buffers. Texture levels live in OpenGL; image surfaces and the locks of
// levels and buffers work in system memory and are copied over when unlocked.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gpu/gpuinternal.h"

namespace plat::gpu {

namespace {

// Three formats count as depth; createDepthStencilSurface accepts these and no others.
bool isDepth(Format f) { return f == Format::D16 || f == Format::D24S8 || f == Format::D32; }

// The colour formats that textures and image surfaces may have. Creation stops here for anything
// else, Format::Unknown included, so the divisions by formatBytes in fillLevel and readLevel never
// see its zero.
bool validColour(Format f) {
  return f == Format::A8R8G8B8 || f == Format::X8R8G8B8 || f == Format::R5G6B5 || f == Format::A4R4G4B4 ||
         f == Format::R8G8B8;
}

// Counts the levels of a full chain by halving the longer side down to 1. For 640x480 the sizes
// run 640, 320, 160, 80, 40, 20, 10, 5, 2, 1, which gives 10 levels.
int maxLevels(int width, int height) {
  int levels = 1;
  for (int size = std::max(width, height); size > 1; size >>= 1) levels++;
  return levels;
}

// A negative face means a plain texture. The six cube targets are consecutive values in OpenGL, so
// faces 0 to 5 are added to the first one.
GLenum faceTarget(int face) { return face < 0 ? GL_TEXTURE_2D : GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face); }

// Texture work binds on unit 0 (the active one between draws): what it holds is then unknown.
void forgetUnitZero() {
  // The marker is ~0u and not 0, because 0 is a real state here: deleteTexture writes it for a
  // unit with nothing bound.
  gDevice.gl.textures[0][0] = gDevice.gl.textures[0][1] = ~0u;
  gDevice.texturesDirty = true;
}

}  // namespace

// Gives the storage format and the pair that describes pixels in system memory. The same pair
// serves uploads in fillLevel and reads in readLevel, so a level comes back in the layout it was
// written in.
void glFormatOf(Format format, GLenum* internal, GLenum* layout, GLenum* type) {
  // Everything is stored as 8-bit RGBA; the narrower formats arrive already quantised.
  *internal = GL_RGBA8;
  switch (format) {
    case Format::R5G6B5:
      *layout = GL_RGB;
      *type = GL_UNSIGNED_SHORT_5_6_5;
      break;
    // Blue is the first component and the _REV type puts the first one in the lowest bits, so
    // alpha ends up in the top four.
    case Format::A4R4G4B4:
      *layout = GL_BGRA;
      *type = GL_UNSIGNED_SHORT_4_4_4_4_REV;
      break;
    case Format::R8G8B8:
      *layout = GL_BGR;
      *type = GL_UNSIGNED_BYTE;
      break;
    default:
      *layout = GL_BGRA;
      *type = GL_UNSIGNED_BYTE;
      break;
  }
}

// Allocates storage for each level of each face without filling it. The arguments are taken as
// they come: createTexture and createCubeTexture do the range checks and turn a level count of 0
// into a real one first.
Texture* newTexture(int width, int height, int levels, int usage, Format format, Pool pool, bool cube) {
  auto* t = new (std::nothrow) Texture;
  if (!t) return nullptr;
  t->width = width;
  t->height = height;
  t->levels = levels;
  t->format = format;
  t->cube = cube;
  t->usage = usage;
  t->pool = pool;
  // One slot per level and face, empty until cubeFace is asked for that level. The order is face
  // by face, with the levels of one face side by side.
  t->surfaces.assign(size_t(levels) * (cube ? 6 : 1), nullptr);
  GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  gl::glGenTextures(1, &t->name);
  gl::glBindTexture(target, t->name);
  GLenum internal, layout, type;
  glFormatOf(format, &internal, &layout, &type);
  for (int face = 0; face < (cube ? 6 : 1); face++) {
    int w = width, h = height;
    for (int level = 0; level < levels; level++) {
      gl::glTexImage2D(cube ? faceTarget(face) : GL_TEXTURE_2D, level, GLint(internal), w, h, 0, layout, type,
                       nullptr);
      // Sides halve rounding down and stop at 1, so 8x2 goes on as 4x1, 2x1 and 1x1. cubeFace
      // works out the same sizes for its surfaces, and the two must agree.
      w = std::max(1, w / 2);
      h = std::max(1, h / 2);
    }
  }
  gl::glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
  // OpenGL's default maximum level is far above the levels made here. Without this limit a texture
  // with a shortened chain would be incomplete and unusable with mipmap filtering.
  gl::glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
  // Formats without alpha read as opaque.
  if (format == Format::X8R8G8B8 || format == Format::R5G6B5 || format == Format::R8G8B8)
    gl::glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  gl::glBindTexture(target, 0);
  forgetUnitZero();
  return t;
}

// Clears the device's target pointers before the memory goes, so that no later draw follows a
// dangling one. Called for level surfaces by deleteTexture and for the other kinds by release.
void deleteSurface(Surface* surface) {
  if (!surface) return;
  if (surface->renderbuffer) gl::glDeleteRenderbuffers(1, &surface->renderbuffer);
  if (gDevice.target == surface) gDevice.target = nullptr;
  if (gDevice.targetDepth == surface) gDevice.targetDepth = nullptr;
  gDevice.targetDirty = true;
  delete surface;
}

// The texture owns its level surfaces, so pointers got from textureLevel or cubeFace die with it.
// Slots never asked for are null, which deleteSurface accepts.
void deleteTexture(Texture* texture) {
  if (!texture) return;
  for (Surface* s : texture->surfaces) deleteSurface(s);
  for (Texture*& stage : gDevice.stages)
    if (stage == texture) stage = nullptr;
  // Deleting unbinds it wherever it was bound.
  for (auto& unit : gDevice.gl.textures)
    for (uint32_t& name : unit)
      if (name == texture->name) name = 0;
  // OpenGL may hand the freed name out again. Had the binding cache kept it, a new texture with
  // that name could be taken for one already bound.
  gl::glDeleteTextures(1, &texture->name);
  gDevice.texturesDirty = true;
  delete texture;
}

Result createTexture(int width, int height, int levels, int usage, Format format, Pool pool, Texture** out) {
  *out = nullptr;
  if (!gDevice.exists) return kErrInvalidDevice;
  if (width < 1 || height < 1 || width > 8192 || height > 8192 || !validColour(format)) return kErrInvalidCall;
  if ((usage & kUsageRenderTarget) && refused(Refuse::RenderTargets)) return kErrNotAvailable;
  if ((usage & kUsageDynamic) && refused(Refuse::DynamicTextures)) return kErrNotAvailable;
  // Zero asks for the full chain, so 640x480 becomes 10 levels. The range check comes after this
  // and so refuses negative counts and chains longer than the size allows.
  if (levels == 0) levels = maxLevels(width, height);
  if (levels < 1 || levels > maxLevels(width, height)) return kErrInvalidCall;
  *out = newTexture(width, height, levels, usage, format, pool, false);
  return *out ? kOk : kErrOutOfMemory;
}

Result createCubeTexture(int edge, int levels, int usage, Format format, Pool pool, Texture** out) {
  *out = nullptr;
  if (!gDevice.exists) return kErrInvalidDevice;
  if (refused(Refuse::CubeTextures)) return kErrNotAvailable;
  if (edge < 1 || edge > 4096 || !validColour(format)) return kErrInvalidCall;
  // Both sides are equal, so the edge alone sets the chain: an edge of 256 gives 9 levels.
  if (levels == 0) levels = maxLevels(edge, edge);
  if (levels < 1 || levels > maxLevels(edge, edge)) return kErrInvalidCall;
  *out = newTexture(edge, edge, levels, usage, format, pool, true);
  return *out ? kOk : kErrOutOfMemory;
}

void release(Texture* texture) { deleteTexture(texture); }

int textureLevels(Texture* texture) { return texture ? texture->levels : 0; }

// Returns the surface of one level, made on first request and kept in the texture, so asking again
// gives the same pointer. The caller doesn't own it. Null means a bad level or face, or no memory.
Surface* cubeFace(Texture* texture, int face, int level) {
  if (!texture || level < 0 || level >= texture->levels) return nullptr;
  // A cube needs a face from 0 to 5, while a plain texture takes just -1, the value textureLevel
  // passes. Calling textureLevel on a cube therefore gives null.
  if (texture->cube ? (face < 0 || face > 5) : face != -1) return nullptr;
  // Matches the slot order set up in newTexture. In a cube with 4 levels, level 1 of face 2 is
  // slot 1 + 2 * 4 = 9.
  size_t index = size_t(level) + size_t(texture->cube ? face : 0) * texture->levels;
  if (!texture->surfaces[index]) {
    auto* s = new (std::nothrow) Surface;
    if (!s) return nullptr;
    s->kind = Surface::Kind::Level;
    s->width = std::max(1, texture->width >> level);
    s->height = std::max(1, texture->height >> level);
    s->format = texture->format;
    s->texture = texture;
    s->level = level;
    s->face = face;
    texture->surfaces[index] = s;
  }
  return texture->surfaces[index];
}

Surface* textureLevel(Texture* texture, int level) { return cubeFace(texture, -1, level); }

// Needs no device, since an image surface has no OpenGL object behind it. The caller owns the
// result and frees it with release.
Result createImageSurface(int width, int height, Format format, Surface** out) {
  *out = nullptr;
  if (width < 1 || height < 1 || width > 8192 || height > 8192 || !validColour(format)) return kErrInvalidCall;
  auto* s = new (std::nothrow) Surface;
  if (!s) return kErrOutOfMemory;
  s->kind = Surface::Kind::Image;
  s->width = width;
  s->height = height;
  s->format = format;
  // The memory comes with the first lock or copy: large upload surfaces cost nothing until used.
  *out = s;
  return kOk;
}

Result createDepthStencilSurface(int width, int height, Format format, Surface** out) {
  *out = nullptr;
  if (!gDevice.exists) return kErrInvalidDevice;
  if (width < 1 || height < 1 || width > 8192 || height > 8192 || !isDepth(format)) return kErrInvalidCall;
  auto* s = new (std::nothrow) Surface;
  if (!s) return kErrOutOfMemory;
  s->kind = Surface::Kind::Depth;
  s->width = width;
  s->height = height;
  s->format = format;
  gl::glGenRenderbuffers(1, &s->renderbuffer);
  gl::glBindRenderbuffer(GL_RENDERBUFFER, s->renderbuffer);
  // D16 gets 16 bits of depth. D24S8 and D32 both get 24 bits of depth with 8 of stencil.
  gl::glRenderbufferStorage(GL_RENDERBUFFER, format == Format::D16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8,
                            width, height);
  gl::glBindRenderbuffer(GL_RENDERBUFFER, 0);
  *out = s;
  return kOk;
}

// Level surfaces belong to their texture, so releasing one does nothing. Deleting it here would
// leave a dangling pointer in the texture's slot.
void release(Surface* surface) {
  if (!surface || surface->kind == Surface::Kind::Level) return;
  deleteSurface(surface);
}

Texture* surfaceTexture(Surface* surface) {
  return surface && surface->kind == Surface::Kind::Level ? surface->texture : nullptr;
}
int surfaceWidth(Surface* surface) { return surface ? surface->width : 0; }
int surfaceHeight(Surface* surface) { return surface ? surface->height : 0; }
Format surfaceFormat(Surface* surface) { return surface ? surface->format : Format::Unknown; }

// Uploads a rectangle from system memory; pixels points at its top left pixel, and rowBytes is the
// distance between row starts, which may exceed the width. Both unlockSurface and copyRects end
// here.
void fillLevel(Texture* texture, int level, int face, int x, int y, int width, int height, const void* pixels,
               int rowBytes) {
  GLenum internal, layout, type;
  glFormatOf(texture->format, &internal, &layout, &type);
  GLenum target = texture->cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  gl::glBindTexture(target, texture->name);
  // Rows are packed without padding. Three R8G8B8 pixels take 9 bytes, but the default alignment
  // of 4 would look for the next row at byte 12.
  gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // OpenGL counts the row length in pixels: 512 bytes of R5G6B5 are 256 pixels. This lets a narrow
  // rectangle be taken out of a wider image.
  gl::glPixelStorei(GL_UNPACK_ROW_LENGTH, rowBytes / formatBytes(texture->format));
  gl::glTexSubImage2D(faceTarget(face), level, x, y, width, height, layout, type, pixels);
  // The row length is global state that would skew later uploads that expect tightly packed rows.
  gl::glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  gl::glBindTexture(target, 0);
  forgetUnitZero();
}

// Reads a rectangle of a level into system memory by attaching the level to the device's read
// framebuffer. The parameters mirror fillLevel: out is where the top left pixel goes, rowBytes the
// distance between rows. A null surface or one of another kind gives false.
bool readLevel(Surface* surface, int x, int y, int width, int height, void* out, int rowBytes) {
  if (!surface || surface->kind != Surface::Kind::Level) return false;
  GLenum internal, layout, type;
  glFormatOf(surface->format, &internal, &layout, &type);
  gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, gDevice.readFbo);
  gl::glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, faceTarget(surface->face),
                             surface->texture->name, surface->level);
  gl::glReadBuffer(GL_COLOR_ATTACHMENT0);
  gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::glPixelStorei(GL_PACK_ROW_LENGTH, rowBytes / formatBytes(surface->format));
  gl::glReadPixels(x, y, width, height, layout, type, out);
  gl::glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // Detached again because a texture deleted while attached to a framebuffer that isn't bound
  // stays attached, and its storage stays alive.
  gl::glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return true;
}

namespace {

// Gives the surface its whole image in system memory when it has none yet.
bool hasMemory(Surface* surface) {
  // The size is computed in size_t, and the buffer is either empty or exactly this big. Memory
  // that exists is left as it is; new memory starts as zeros.
  size_t size = size_t(surface->width) * surface->height * formatBytes(surface->format);
  if (surface->memory.size() == size) return true;
  try {
    surface->memory.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

// Hands out a pointer into the surface's system memory, one lock at a time. Depth surfaces can't
// be locked. A null rect means the whole surface, while an empty or inverted one is refused.
Result lockSurface(Surface* surface, const SRect* rect, SLockedRect* out, uint32_t flags) {
  if (!surface || surface->locked || surface->kind == Surface::Kind::Depth) return kErrInvalidCall;
  SRect r = rect ? *rect : SRect{0, 0, surface->width, surface->height};
  if (r.left < 0 || r.top < 0 || r.right > surface->width || r.bottom > surface->height || r.left >= r.right ||
      r.top >= r.bottom)
    return kErrInvalidCall;
  int bytes = formatBytes(surface->format);
  if (!hasMemory(surface)) return kErrOutOfMemory;
  if (surface->kind == Surface::Kind::Level) {
    // A discarding lock promises to write everything: nothing is read back.
    if (!(flags & kLockDiscard))
      readLevel(surface, r.left, r.top, r.right - r.left, r.bottom - r.top,
                surface->memory.data() + (size_t(r.top) * surface->width + r.left) * bytes, surface->width * bytes);
  }
  surface->locked = true;
  surface->lockRect = r;
  // unlockSurface looks at this: a read-only lock on a level uploads nothing.
  surface->lockWrites = !(flags & kLockReadOnly);
  // The pitch is that of the whole surface even for a small rectangle. On a surface 256 wide with
  // 4 bytes a pixel it is 1024, and a lock at left 10, top 2 starts (2 * 256 + 10) * 4 = 2088
  // bytes in.
  out->pitch = surface->width * bytes;
  out->bits = surface->memory.data() + (size_t(r.top) * surface->width + r.left) * bytes;
  return kOk;
}

// For a level, sends just the locked rectangle to the texture. The memory is kept for the next
// lock, but drawing may have changed the texture by then, which is why lockSurface reads a level
// back unless told to discard.
Result unlockSurface(Surface* surface) {
  if (!surface || !surface->locked) return kErrInvalidCall;
  surface->locked = false;
  if (surface->kind == Surface::Kind::Level && surface->lockWrites) {
    const SRect& r = surface->lockRect;
    int bytes = formatBytes(surface->format);
    fillLevel(surface->texture, surface->level, surface->face, r.left, r.top, r.right - r.left, r.bottom - r.top,
              surface->memory.data() + (size_t(r.top) * surface->width + r.left) * bytes, surface->width * bytes);
  }
  return kOk;
}

// Uploads part of an image surface to a level, with x and y as the top left corner in dest.
// Nothing is scaled or clipped: a rectangle that doesn't fit is refused. The formats must match
// because fillLevel reads the pixels in the destination's format.
Result copyRects(Surface* source, const SRect* rect, Surface* dest, int x, int y) {
  if (!source || !dest || source->kind != Surface::Kind::Image || dest->kind != Surface::Kind::Level ||
      source->format != dest->format || source->locked)
    return kErrInvalidCall;
  SRect r = rect ? *rect : SRect{0, 0, source->width, source->height};
  int w = r.right - r.left, h = r.bottom - r.top;
  if (r.left < 0 || r.top < 0 || w < 1 || h < 1 || r.right > source->width || r.bottom > source->height || x < 0 ||
      y < 0 || x + w > dest->width || y + h > dest->height)
    return kErrInvalidCall;
  // A source that was never locked has no memory yet, so it gets zeros here and those are copied.
  if (!hasMemory(source)) return kErrOutOfMemory;
  int bytes = formatBytes(source->format);
  fillLevel(dest->texture, dest->level, dest->face, x, y, w, h,
            source->memory.data() + (size_t(r.top) * source->width + r.left) * bytes, source->width * bytes);
  return kOk;
}

// Copies a whole level to another of the same size and format within OpenGL, without passing
// through system memory. A locked level is refused on either side, since its newest pixels may
// still be in system memory, to be uploaded at unlock.
Result copyLevel(Surface* source, Surface* dest) {
  if (!gDevice.exists || !source || !dest || source == dest || source->kind != Surface::Kind::Level ||
      dest->kind != Surface::Kind::Level || source->format != dest->format || source->width != dest->width ||
      source->height != dest->height || source->locked || dest->locked)
    return kErrInvalidCall;
  gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, gDevice.readFbo);
  gl::glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, faceTarget(source->face),
                             source->texture->name, source->level);
  gl::glReadBuffer(GL_COLOR_ATTACHMENT0);
  const GLenum target = dest->texture->cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  gl::glBindTexture(target, dest->texture->name);
  // Reads from the bound read framebuffer, so the source must be attached before this point and
  // the destination bound as a texture.
  gl::glCopyTexSubImage2D(faceTarget(dest->face), dest->level, 0, 0, 0, 0, source->width, source->height);
  gl::glBindTexture(target, 0);
  forgetUnitZero();
  gl::glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return kOk;
}

// ---------------------------------------------------------------------------------------------
// Buffers

namespace {

// Used for index buffers too, which convert to VertexBuffer. The store is allocated with undefined
// contents.
Result createBuffer(VertexBuffer* b, int bytes) {
  if (!gDevice.exists) return kErrInvalidDevice;
  if (bytes < 1) return kErrInvalidCall;
  b->bytes = bytes;
  gl::glGenBuffers(1, &b->name);
  // The copy-write target takes no part in drawing. Binding to the element array target instead
  // would change the vertex array in use.
  bindCopyWriteBuffer(b->name);
  gl::glBufferData(GL_COPY_WRITE_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
  return kOk;
}

Result lockBuffer(VertexBuffer* b, int offset, int size, void** out, uint32_t flags) {
  if (!b || b->locked) return kErrInvalidCall;
  // Offset 0 with size 0 means the whole buffer. With any other offset, size 0 is a lock of
  // nothing: it succeeds and gets the placeholder below.
  if (size == 0 && offset == 0) size = b->bytes;
  if (offset < 0 || size < 0 || offset + size > b->bytes) return kErrInvalidCall;
  // The caller writes straight into the buffer. A discard gives the driver a fresh store, so no
  // draw still reading the old one waits; a no-overwrite lock promises to leave alone what the
  // draws so far read, so nothing is waited for either.
  void* at = nullptr;
  // OpenGL refuses to map a range of zero bytes, so an empty lock gets this address to have a
  // pointer that isn't null.
  static uint8_t empty[16];
  if (size == 0) {
    at = empty;
  } else {
    // The mapping is for writing, and reading through the pointer is undefined. Discard is tested
    // first and so wins when both flags are set; it drops the contents of the whole buffer, not
    // just the locked range.
    GLbitfield access = GL_MAP_WRITE_BIT;
    if (flags & kLockDiscard)
      access |= GL_MAP_INVALIDATE_BUFFER_BIT;
    else if (flags & kLockNoOverwrite)
      access |= GL_MAP_UNSYNCHRONIZED_BIT;
    bindCopyWriteBuffer(b->name);
    at = gl::glMapBufferRange(GL_COPY_WRITE_BUFFER, offset, size, access);
    if (!at) return kErrInvalidCall;
  }
  // Set after the mapping has succeeded, so a failed lock leaves the buffer unlocked.
  b->locked = true;
  b->lockOffset = offset;
  b->lockSize = size;
  *out = at;
  return kOk;
}

Result unlockBuffer(VertexBuffer* b) {
  if (!b || !b->locked) return kErrInvalidCall;
  b->locked = false;
  // An empty lock mapped nothing, so there is nothing to unmap.
  if (b->lockSize == 0) return kOk;
  bindCopyWriteBuffer(b->name);
  // OpenGL returns false when the contents were lost while mapped. The caller gets an error and
  // must write the data again; the buffer counts as unlocked either way.
  return gl::glUnmapBuffer(GL_COPY_WRITE_BUFFER) ? kOk : kErrInvalidCall;
}

// Unmaps a buffer still locked, then clears what is remembered under its name before the name is
// freed. OpenGL can reuse the name, and a stale entry would then pass for the new buffer.
void deleteBuffer(VertexBuffer* b) {
  if (!b->name) return;
  if (b->locked && b->lockSize > 0) {
    bindCopyWriteBuffer(b->name);
    gl::glUnmapBuffer(GL_COPY_WRITE_BUFFER);
  }
  forgetVertexArrays(b->name);
  if (gDevice.gl.copyWriteBuffer == b->name) gDevice.gl.copyWriteBuffer = 0;
  gl::glDeleteBuffers(1, &b->name);
}

}  // namespace

namespace {

// Makes a vertex or index buffer that the caller owns. On failure *out stays null and the object
// is freed with a plain delete, as createBuffer fails before it makes an OpenGL name.
template <class B>
Result newBuffer(int bytes, B** out) {
  *out = nullptr;
  auto* b = new (std::nothrow) B;
  if (!b) return kErrOutOfMemory;
  Result r = createBuffer(b, bytes);
  if (r != kOk) {
    delete b;
    return r;
  }
  *out = b;
  return kOk;
}

// Frees the buffer, unbinding it first where the device holds it.
template <class B>
void releaseBuffer(B* buffer, B*& bound) {
  if (!buffer) return;
  // The bound pointer comes by reference, so this clears the device's own stream or indices field.
  if (bound == buffer) bound = nullptr;
  deleteBuffer(buffer);
  // Deleted as B, the type newBuffer made it with, and not through the VertexBuffer pointer that
  // deleteBuffer takes.
  delete buffer;
}

}  // namespace

Result createVertexBuffer(int bytes, int usage, Pool pool, VertexBuffer** out) { return newBuffer(bytes, out); }

void release(VertexBuffer* buffer) { releaseBuffer(buffer, gDevice.stream); }

Result lockVertexBuffer(VertexBuffer* buffer, int offset, int size, void** out, uint32_t flags) {
  return lockBuffer(buffer, offset, size, out, flags);
}
Result unlockVertexBuffer(VertexBuffer* buffer) { return unlockBuffer(buffer); }

Result createIndexBuffer(int bytes, int usage, Pool pool, IndexBuffer** out) { return newBuffer(bytes, out); }

void release(IndexBuffer* buffer) { releaseBuffer(buffer, gDevice.indices); }

Result lockIndexBuffer(IndexBuffer* buffer, int offset, int size, void** out, uint32_t flags) {
  return lockBuffer(buffer, offset, size, out, flags);
}
Result unlockIndexBuffer(IndexBuffer* buffer) { return unlockBuffer(buffer); }

// Records the buffer for later draws without taking ownership. A null buffer unbinds, and its
// stride isn't checked.
Result setStreamSource(VertexBuffer* buffer, int stride) {
  if (!gDevice.exists) return kErrInvalidDevice;
  if (buffer && stride < 1) return kErrInvalidCall;
  gDevice.stream = buffer;
  gDevice.stride = stride;
  return kOk;
}

// Null unbinds. The buffer still belongs to the caller, and releasing it clears the pointer again.
Result setIndices(IndexBuffer* buffer, int baseVertex) {
  if (!gDevice.exists) return kErrInvalidDevice;
  gDevice.indices = buffer;
  gDevice.baseVertex = baseVertex;
  return kOk;
}

}  // namespace plat::gpu
