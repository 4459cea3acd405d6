// The device: its context, back buffer and automatic depth buffer, scenes, presentation,
// clears, the viewport, render targets and extra swap chains.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/gpu/framebuffer.h"
#include "platform/gpu/glcontext.h"
#include "platform/gpu/gpuinternal.h"
#include "platform/os/hangguard.h"

namespace plat::gpu {

// Owns the one device record that the drawing code also works on, and manages the surfaces and
// OpenGL objects hanging from it. Creation runs context, objects, surfaces, then default states;
// release undoes the surfaces and objects while the context still lives. Target and viewport
// changes are only recorded with a dirty flag, and bindTarget or the next draw carries them to
// OpenGL. Presentation either blits into the window and swaps, or reads the frame back into the
// software frame buffer. Code here that changes OpenGL state directly must correct the cache or
// raise the dirty flags, or later draws trust stale values.
SDeviceState gDevice;

namespace {

HWND targetWindow(const SPresentParams& p) { return p.window; }

// Full screen is the desktop's own mode: the frame of a 16-bit mode is kept in 32 bits, which is
// also what the software path writes into a locked back buffer.
Format backFormat(const SPresentParams& p) {
  if (p.backBufferFormat == Format::Unknown || p.backBufferFormat == Format::R5G6B5) return Format::X8R8G8B8;
  return p.backBufferFormat;
}

// Target, depth and viewport are assigned only once both allocations have succeeded. A failure
// leaves whatever was already made in gDevice, where dropSurfaces finds it when createDevice backs
// out through releaseDevice.
Result makeSurfaces(const SPresentParams& p) {
  if (p.width < 1 || p.height < 1 || p.width > 8192 || p.height > 8192) return kErrInvalidCall;
  gDevice.backTexture = newTexture(p.width, p.height, 1, kUsageRenderTarget, backFormat(p), Pool::Default, false);
  if (!gDevice.backTexture) return kErrOutOfMemory;
  if (p.autoDepthStencil) {
    Result r = createDepthStencilSurface(p.width, p.height, p.autoDepthFormat, &gDevice.depth);
    if (r != kOk) return r;
  }
  gDevice.target = textureLevel(gDevice.backTexture, 0);
  gDevice.targetDepth = gDevice.depth;
  gDevice.targetDirty = true;
  gDevice.viewport = SViewport{0, 0, p.width, p.height, 0.0f, 1.0f};
  gDevice.viewportDirty = true;
  return kOk;
}

// The target pointers are cleared with the surfaces because they may point into them; with a null
// target, ready() in the drawing code refuses to draw.
void dropSurfaces() {
  deleteTexture(gDevice.backTexture);
  gDevice.backTexture = nullptr;
  deleteSurface(gDevice.depth);
  gDevice.depth = nullptr;
  gDevice.target = gDevice.targetDepth = nullptr;
}

// Needs the context to be current. The two uniform buffers get their full size here, once, because
// later uploads replace only byte ranges inside them.
void makeObjects() {
  gl::glGenFramebuffers(1, &gDevice.drawFbo);
  gl::glGenFramebuffers(1, &gDevice.readFbo);
  gl::glGenBuffers(1, &gDevice.upVertices);
  gl::glGenBuffers(1, &gDevice.upIndices);
  gl::glGenBuffers(1, &gDevice.vscBuffer);
  gl::glBindBuffer(GL_UNIFORM_BUFFER, gDevice.vscBuffer);
  gl::glBufferData(GL_UNIFORM_BUFFER, sizeof gDevice.vsc, nullptr, GL_DYNAMIC_DRAW);
  gl::glGenBuffers(1, &gDevice.blockBuffer);
  gl::glBindBuffer(GL_UNIFORM_BUFFER, gDevice.blockBuffer);
  gl::glBufferData(GL_UNIFORM_BUFFER, sizeof(SDeviceBlock), nullptr, GL_DYNAMIC_DRAW);
  gl::glBindBuffer(GL_UNIFORM_BUFFER, 0);
  // Binding point 0 carries the vertex constants and point 1 the device block. Uploads use the
  // general uniform target, so these two indexed bindings stay in place for the life of the
  // device.
  gl::glBindBufferBase(GL_UNIFORM_BUFFER, 0, gDevice.vscBuffer);
  gl::glBindBufferBase(GL_UNIFORM_BUFFER, 1, gDevice.blockBuffer);
  gl::glGenSamplers(kStages, gDevice.samplers);
  // Sampler s stays on unit s. While a sampler object is bound, OpenGL takes filtering and
  // addressing from it and not from the texture, so changing a texture needs no change to the
  // texture's own parameters.
  for (int s = 0; s < kStages; s++) gl::glBindSampler(GLuint(s), gDevice.samplers[s]);
  // From here on states are sent only when they differ from what OpenGL holds: nothing is known.
  forgetGlCache();
  // Every target is kept top row first, so window coordinates equal screen coordinates and a
  // triangle clockwise on the screen has a positive area: OpenGL's counter-clockwise.
  gl::glFrontFace(GL_CCW);
}

void dropObjects() {
  destroyPrograms();
  gl::glDeleteFramebuffers(1, &gDevice.drawFbo);
  gl::glDeleteFramebuffers(1, &gDevice.readFbo);
  deleteVertexArrays();
  GLuint buffers[4] = {gDevice.upVertices, gDevice.upIndices, gDevice.vscBuffer, gDevice.blockBuffer};
  gl::glDeleteBuffers(4, buffers);
  gl::glDeleteSamplers(kStages, gDevice.samplers);
}

// Fills out with width times height words of the given level, top row first. BGRA bytes read as a
// little-endian word give 0xAARRGGBB: opaque red arrives as the bytes 00 00 FF FF, which is
// 0xFFFF0000. A negative face means a flat texture; otherwise the face number is added to the
// first cube target, whose six values are consecutive.
void readWords(Surface* s, uint32_t* out) {
  gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, gDevice.readFbo);
  gl::glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                             s->face < 0 ? GL_TEXTURE_2D : GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + s->face),
                             s->texture->name, s->level);
  gl::glReadBuffer(GL_COLOR_ATTACHMENT0);
  // Set on each read because pack alignment is context state and readStencil leaves it at 1.
  gl::glPixelStorei(GL_PACK_ALIGNMENT, 4);
  gl::glReadPixels(0, 0, s->width, s->height, GL_BGRA, GL_UNSIGNED_BYTE, out);
  // Detached again so that the read framebuffer does not keep hold of a texture that is deleted
  // later.
  gl::glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// Shows a back buffer in its window: swapped where the context has the window's surface,
// through the software frame buffer's presentation where the window has no OpenGL.
void showInWindow(Texture* back, const SPresentParams& p) {
  HWND window = targetWindow(p) ? targetWindow(p) : contextWindow();
  if (contextSwaps() && window == contextWindow()) {
    int dw = 0, dh = 0;
    drawableSize(&dw, &dh);
    // A window with no drawable area gets neither a blit nor a swap.
    if (dw < 1 || dh < 1) return;
    // Keep the frame's shape: scale to fit and centre (where the mouse is mapped back from).
    const FitRect shown = fitInside(back->width, back->height, dw, dh);
    const int w = shown.width, h = shown.height, x = shown.x, y = shown.y;
    gl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor would cut both the clear and the blit, and the colour mask would limit the
    // clear. The whole window is blackened first so that the bars beside a fitted frame hold no
    // old picture.
    gl::glDisable(GL_SCISSOR_TEST);
    gl::glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::glViewport(0, 0, dw, dh);
    gl::glClearColor(0, 0, 0, 1);
    gl::glClear(GL_COLOR_BUFFER_BIT);
    // The blit turns the picture over by giving its destination's bottom edge first. With x 240, y
    // 0, w 1440 and h 1080 it runs from (240, 1080) to (1680, 0), so frame row 0 lands at the top
    // of the window. Filtering is linear only when the size changes.
    gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, gDevice.readFbo);
    gl::glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, back->name, 0);
    gl::glReadBuffer(GL_COLOR_ATTACHMENT0);
    // The frame's top row is row 0; the window's is its last.
    gl::glBlitFramebuffer(0, 0, back->width, back->height, x, y + h, x + w, y, GL_COLOR_BUFFER_BIT,
                          back->width == w && back->height == h ? GL_NEAREST : GL_LINEAR);
    gl::glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // A windowed device swaps without waiting; only full screen uses the requested interval.
    swapBuffers(p.windowed ? 0 : p.presentInterval);
    // The blit bound other framebuffers and set the viewport, masks and scissor without going
    // through the cache. Forgetting the cache is not enough by itself: the draw code looks at
    // cached values only behind a dirty flag, so the flags are raised as well.
    forgetGlCache();
    gDevice.targetDirty = gDevice.viewportDirty = gDevice.rsDirty = gDevice.texturesDirty = true;
    for (bool& dirty : gDevice.samplerDirty) dirty = true;
    return;
  }
  // With no window to show the frame in, the queued commands are still handed to the driver.
  if (!window || !sdlWindow(window)) {
    gl::glFlush();
    return;
  }
  // The frame buffer must match the back buffer exactly, since readWords writes a full back
  // buffer's worth of words into it.
  if (frameBufferWidth() != back->width || frameBufferHeight() != back->height)
    openFrameBuffer(window, back->width, back->height, !p.windowed);
  if (!frameBufferColour()) return;
  Surface* level = textureLevel(back, 0);
  readWords(level, frameBufferColour());
  presentFrameBuffer();
  // Later OpenGL calls expect the device's context to be current, so it is made current again
  // after the software presentation.
  makeCurrent();
}

}  // namespace

Result createDevice(int adapter, HWND focus, const SPresentParams& params) {
  if (!systemOpen() || adapter != 0) return kErrInvalidCall;
  // The old device goes before the new context is made, because releaseDevice ends by destroying
  // the context.
  if (gDevice.exists) releaseDevice();
  HWND window = params.window ? params.window : focus;
  if (!createContext(window)) return kErrNotAvailable;
  gDevice = SDeviceState{};
  // Set before the remaining steps: releaseDevice does nothing while this is false, and
  // setTransform and setMaterial, which setupDefaultStates calls, would refuse to work.
  gDevice.exists = true;
  gDevice.adapter = adapter;
  gDevice.params = params;
  if (!gDevice.params.window) gDevice.params.window = window;
  adapterCaps(adapter, &gDevice.caps);
  makeObjects();
  Result r = makeSurfaces(gDevice.params);
  if (r != kOk) {
    releaseDevice();
    return r;
  }
  setupDefaultStates();
  return kOk;
}

// The order matters: OpenGL names can be deleted only while their context exists, so the context
// goes last. Calling this without a device does nothing.
void releaseDevice() {
  if (!gDevice.exists) return;
  dropSurfaces();
  dropObjects();
  gDevice = SDeviceState{};
  destroyContext();
}

bool deviceExists() { return gDevice.exists; }

// Replaces only the back buffer, depth buffer and recorded states; the context, programs, buffers
// and samplers carry on. A context that swaps is tied to its window, so asking for another one is
// refused before anything is dropped.
Result resetDevice(const SPresentParams& params) {
  if (!gDevice.exists) return kErrInvalidDevice;
  HWND window = params.window ? params.window : gDevice.params.window;
  if (window != contextWindow() && !contextSwaps()) {
    // An off-screen context serves any window.
  } else if (window != contextWindow()) {
    return kErrInvalidCall;
  }
  // The old surfaces are freed before the new ones are made, so the two sets do not occupy memory
  // together.
  dropSurfaces();
  gDevice.params = params;
  gDevice.params.window = window;
  Result r = makeSurfaces(gDevice.params);
  if (r != kOk) return r;
  // A reset puts every state back to the device's defaults.
  setupDefaultStates();
  gDevice.inScene = false;
  return kOk;
}

SCaps deviceCaps() { return gDevice.caps; }

Result beginScene() {
  if (!gDevice.exists || gDevice.inScene) return kErrInvalidCall;
  gDevice.inScene = true;
  return kOk;
}

Result endScene() {
  if (!gDevice.exists || !gDevice.inScene) return kErrInvalidCall;
  gDevice.inScene = false;
  return kOk;
}

Result present(SwapChain* chain) {
  if (!gDevice.exists) return kErrInvalidDevice;
  // A refused present reports a lost device before the frame is counted or shown.
  if (refused(Refuse::Present)) return kErrDeviceLost;
  notePresentedFrame();
  if (chain)
    showInWindow(chain->back, chain->params);
  else
    showInWindow(gDevice.backTexture, gDevice.params);
  return kOk;
}

Surface* backBuffer() { return gDevice.backTexture ? textureLevel(gDevice.backTexture, 0) : nullptr; }
Surface* autoDepthStencil() { return gDevice.depth; }

// Clears at once instead of recording anything. A missing depth surface is an error when depth or
// stencil is asked for, while a stencil request on a depth format other than D24S8 is passed over.
Result clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) {
  if (!gDevice.exists) return kErrInvalidDevice;
  if ((flags & (kClearZBuffer | kClearStencil)) && !gDevice.targetDepth) return kErrInvalidCall;
  bindTarget();
  // A clear covers the viewport.
  const SViewport& v = gDevice.viewport;
  gl::glViewport(v.x, v.y, v.width, v.height);
  // OpenGL clears ignore the viewport, so the scissor box is what confines this one. The
  // coordinates need no flipping because targets keep their top row first.
  gl::glEnable(GL_SCISSOR_TEST);
  gl::glScissor(v.x, v.y, v.width, v.height);
  GLbitfield mask = 0;
  if (flags & kClearTarget) {
    gl::glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The colour is 0xAARRGGBB: 0x80FF4000 gives red 1.0, green 64/255 or about 0.25, blue 0 and
    // alpha 128/255 or about 0.5.
    gl::glClearColor(((colour >> 16) & 255) / 255.0f, ((colour >> 8) & 255) / 255.0f, (colour & 255) / 255.0f,
                     (colour >> 24) / 255.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & kClearZBuffer) {
    // A depth clear obeys the depth write mask, so the mask is opened first. The cache is told, so
    // that the next draw notices a difference if the recorded state has writes off.
    gl::glDepthMask(GL_TRUE);
    gDevice.gl.depthMask = 1;
    gl::glClearDepth(z);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if ((flags & kClearStencil) && gDevice.targetDepth->format == Format::D24S8) {
    gl::glStencilMask(0xFF);
    gDevice.gl.stencilWriteMask = 0xFF;
    gl::glClearStencil(GLint(stencil & 255));
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  if (mask) gl::glClear(mask);
  gl::glDisable(GL_SCISSOR_TEST);
  // Makes the next draw compare the recorded states with the cache again and restore the write
  // masks changed above.
  gDevice.rsDirty = true;
  return kOk;
}

Result setViewport(const SViewport& viewport) {
  if (!gDevice.exists) return kErrInvalidDevice;
  // Both sizes must be at least 1, since applyDrawState divides by them to get the size of a
  // pixel.
  if (viewport.width < 1 || viewport.height < 1) return kErrInvalidCall;
  gDevice.viewport = viewport;
  gDevice.viewportDirty = true;
  return kOk;
}

SViewport viewport() { return gDevice.viewport; }

// The two arguments treat null differently: a null colour keeps the current target, while a null
// depth leaves drawing without a depth buffer. The viewport is reset even when the target is
// unchanged, so a caller wanting a smaller one must set it afterwards.
Result setRenderTarget(Surface* colour, Surface* depth) {
  if (!gDevice.exists) return kErrInvalidDevice;
  if (colour && colour->kind != Surface::Kind::Level) return kErrInvalidCall;
  if (depth && depth->kind != Surface::Kind::Depth) return kErrInvalidCall;
  // The same target again changes nothing: the driver is not made to begin another frame.
  if ((colour && colour != gDevice.target) || depth != gDevice.targetDepth) gDevice.targetDirty = true;
  if (colour) gDevice.target = colour;
  gDevice.targetDepth = depth;
  // A new target gets a viewport of its own size.
  if (gDevice.target) {
    gDevice.viewport = SViewport{0, 0, gDevice.target->width, gDevice.target->height, 0.0f, 1.0f};
    gDevice.viewportDirty = true;
  }
  return kOk;
}

Surface* renderTarget() { return gDevice.target; }
Surface* depthStencilTarget() { return gDevice.targetDepth; }

// One framebuffer object serves all targets, with its attachments exchanged when the target
// changes. Both clear and applyDrawState come through here, so a recorded change takes effect at
// whichever runs first.
void bindTarget() {
  if (gDevice.gl.drawFramebuffer != gDevice.drawFbo) {
    gl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gDevice.drawFbo);
    gDevice.gl.drawFramebuffer = gDevice.drawFbo;
  }
  if (!gDevice.targetDirty) return;
  gDevice.targetDirty = false;
  Surface* c = gDevice.target;
  if (c)
    gl::glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                               c->face < 0 ? GL_TEXTURE_2D : GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + c->face),
                               c->texture->name, c->level);
  else
    gl::glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  Surface* d = gDevice.targetDepth;
  // Depth and stencil are emptied together before attaching. A D16 surface fills only the depth
  // point, and without this the stencil of an earlier D24S8 surface would stay attached beside it.
  gl::glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  if (d)
    gl::glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER,
                                  d->format == Format::D16 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT,
                                  GL_RENDERBUFFER, d->renderbuffer);
  gl::glDrawBuffer(GL_COLOR_ATTACHMENT0);
  gDevice.viewportDirty = true;
}

// ---------------------------------------------------------------------------------------------
// Extra windows

Result createSwapChain(const SPresentParams& params, SwapChain** out) {
  *out = nullptr;
  // The chain is only a back texture and its parameters; it shares the device's context. The
  // caller owns the result and gives it back through release, and on every failure the output is
  // null.
  if (!gDevice.exists) return kErrInvalidDevice;
  if (params.width < 1 || params.height < 1 || params.width > 8192 || params.height > 8192) return kErrInvalidCall;
  auto* chain = new (std::nothrow) SwapChain;
  if (!chain) return kErrOutOfMemory;
  chain->params = params;
  chain->back = newTexture(params.width, params.height, 1, kUsageRenderTarget, backFormat(params), Pool::Default,
                           false);
  if (!chain->back) {
    delete chain;
    return kErrOutOfMemory;
  }
  *out = chain;
  return kOk;
}

void release(SwapChain* chain) {
  if (!chain) return;
  deleteTexture(chain->back);
  delete chain;
}

Surface* swapChainBackBuffer(SwapChain* chain) { return chain ? textureLevel(chain->back, 0) : nullptr; }

// ---------------------------------------------------------------------------------------------
// Reading back

bool readTarget(Surface* surface, uint32_t* out) {
  // The buffer must have room for one 32-bit word per pixel of the surface. Depth surfaces are
  // turned away here because readWords attaches a texture level.
  if (!gDevice.exists || !surface || surface->kind != Surface::Kind::Level) return false;
  readWords(surface, out);
  return true;
}

bool readStencil(Surface* depth, int width, int height, uint8_t* out) {
  if (!gDevice.exists || !depth || depth->kind != Surface::Kind::Depth || depth->format != Format::D24S8)
    return false;
  // The area is cut to the surface, and rows are packed at the cut width: asking for 640 columns
  // of a 512-wide surface writes 512 bytes per row.
  width = std::min(width, depth->width);
  height = std::min(height, depth->height);
  gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, gDevice.readFbo);
  gl::glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                depth->renderbuffer);
  // No colour image is attached for this read, so the colour read buffer is switched off;
  // readWords selects its own again on each call.
  gl::glReadBuffer(GL_NONE);
  gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::glReadPixels(0, 0, width, height, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, out);
  gl::glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return true;
}

}  // namespace plat::gpu
