/*
 * Provides the one current OpenGL context, by one of two routes. createContext first tries an SDL
 * context on the window and falls back to an EGL context without a surface; both routes load the
 * entry points anew through their own loader. The EGL display and context outlive destroyContext
 * and serve again later, and closeOpenGL alone ends them. The state sits in gContext, where a set
 * sdl member marks the swapping route and current covers both.
 */
#include "platform/gpu/glcontext.h"

#define EGL_NO_PROTOTYPES
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>

#include "platform/gpu/glapi.h"
#include "platform/os/debugout.h"
#include "platform/window/msgbox.h"

namespace plat::gpu {

namespace {

// The egl member may be set while current is false: the context is then merely parked. The sdl
// member is set only while its context is in use.
struct SContext {
  EGLDisplay display = EGL_NO_DISPLAY;  // kept once initialised, until closeOpenGL
  EGLContext egl = EGL_NO_CONTEXT;
  SDL_GLContext sdl = nullptr;
  SDL_Window* sdlWindow = nullptr;
  HWND window = nullptr;
  bool current = false;
  // The interval last asked for; -1 means none has been set on this context yet.
  int interval = -1;
};
SContext gContext;

// EGL is opened at run time: a machine without it still runs, in software.
struct SEgl {
  void* library = nullptr;
  PFNEGLGETPROCADDRESSPROC getProcAddress = nullptr;
  PFNEGLINITIALIZEPROC initialize = nullptr;
  PFNEGLBINDAPIPROC bindAPI = nullptr;
  PFNEGLCHOOSECONFIGPROC chooseConfig = nullptr;
  PFNEGLCREATECONTEXTPROC createContext = nullptr;
  PFNEGLMAKECURRENTPROC makeCurrent = nullptr;
  PFNEGLDESTROYCONTEXTPROC destroyContext = nullptr;
  PFNEGLTERMINATEPROC terminate = nullptr;
  PFNEGLRELEASETHREADPROC releaseThread = nullptr;
};
SEgl gEgl;

// makeCurrent doubles as the mark that the table is complete, so it is looked up into a local and
// stored last. If a symbol is missing, the library stays open, the mark stays null and the next
// call looks everything up again.
bool openEgl() {
  if (gEgl.makeCurrent) return true;
  if (!gEgl.library) gEgl.library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!gEgl.library) return false;
  auto find = [](const char* name) { return dlsym(gEgl.library, name); };
  gEgl.getProcAddress = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(find("eglGetProcAddress"));
  gEgl.initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(find("eglInitialize"));
  gEgl.bindAPI = reinterpret_cast<PFNEGLBINDAPIPROC>(find("eglBindAPI"));
  gEgl.chooseConfig = reinterpret_cast<PFNEGLCHOOSECONFIGPROC>(find("eglChooseConfig"));
  gEgl.createContext = reinterpret_cast<PFNEGLCREATECONTEXTPROC>(find("eglCreateContext"));
  gEgl.destroyContext = reinterpret_cast<PFNEGLDESTROYCONTEXTPROC>(find("eglDestroyContext"));
  gEgl.terminate = reinterpret_cast<PFNEGLTERMINATEPROC>(find("eglTerminate"));
  gEgl.releaseThread = reinterpret_cast<PFNEGLRELEASETHREADPROC>(find("eglReleaseThread"));
  PFNEGLMAKECURRENTPROC makeCurrent = reinterpret_cast<PFNEGLMAKECURRENTPROC>(find("eglMakeCurrent"));
  if (!gEgl.getProcAddress || !gEgl.initialize || !gEgl.bindAPI || !gEgl.chooseConfig || !gEgl.createContext ||
      !gEgl.destroyContext || !gEgl.terminate || !gEgl.releaseThread || !makeCurrent)
    return false;
  gEgl.makeCurrent = makeCurrent;
  return true;
}

int gProbe = -1;  // -1 not probed, 0 no OpenGL, 1 available
char gVendor[128];
char gRenderer[256];

void warn(const std::string& text) { debuggerOutput(("**WARNING** " + text + "\n").c_str()); }

void* eglLoader(const char* name) { return reinterpret_cast<void*>(gEgl.getProcAddress(name)); }
void* sdlLoader(const char* name) { return SDL_GL_GetProcAddress(name); }

// Starts the display once. It is stored only after initialisation has succeeded, so a failed try
// leaves nothing behind in gContext and can be repeated.
bool initDisplay() {
  if (gContext.display != EGL_NO_DISPLAY) return true;
  if (!openEgl()) return false;
  // An extension function, so it is asked of EGL itself and not looked up in the library's
  // symbols.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(gEgl.getProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return false;
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return false;
  EGLint major = 0, minor = 0;
  if (!gEgl.initialize(display, &major, &minor)) return false;
  gContext.display = display;
  return true;
}

EGLContext createEglContext() {
  // EGL creates OpenGL ES contexts unless told otherwise, so the API has to be bound before the
  // context is made.
  if (!initDisplay() || !gEgl.bindAPI(EGL_OPENGL_API)) return EGL_NO_CONTEXT;
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // The list names no surface type, which EGL reads as a demand for window support. A display
  // without windows may offer no such config; that is no failure here, only a count of 0.
  if (!gEgl.chooseConfig(gContext.display, configAttributes, &config, 1, &count)) count = 0;
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      3,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  // With a count of 0 the context is made without a config, which suffices because it is never
  // bound to a surface.
  return gEgl.createContext(gContext.display, count ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                          contextAttributes);
}

// Needs a current context and loaded entry points. Longer names are cut to 127 and 255 characters,
// and a null answer becomes an empty string.
void readNames() {
  const char* vendor = reinterpret_cast<const char*>(gl::glGetString(GL_VENDOR));
  const char* renderer = reinterpret_cast<const char*>(gl::glGetString(GL_RENDERER));
  snprintf(gVendor, sizeof gVendor, "%s", vendor ? vendor : "");
  snprintf(gRenderer, sizeof gRenderer, "%s", renderer ? renderer : "");
}

bool makeSdlContext(HWND window) {
  SDL_Window* sdl = sdlWindow(window);
  // SDL can only give a context to a window that was created with the OpenGL flag.
  if (!sdl || !(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL)) return false;
  // SDL reads these attributes when the context is created, so they must come first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GLContext context = SDL_GL_CreateContext(sdl);
  if (!context) {
    warn(std::string("No OpenGL context for the window (") + SDL_GetError() + "): drawing off screen");
    return false;
  }
  // The context is made current before the load, as the loader's answers may depend on it. On
  // failure gContext is still untouched, and createContext goes on to EGL, which loads the
  // pointers afresh.
  if (SDL_GL_MakeCurrent(sdl, context) != 0 || !gl::loadFunctions(sdlLoader)) {
    SDL_GL_DeleteContext(context);
    return false;
  }
  gContext.sdl = context;
  gContext.sdlWindow = sdl;
  return true;
}

bool makeEglContext() {
  // A parked context is taken up again; only the first call, or one after closeOpenGL, creates it.
  // The entry points are loaded every time, since an SDL context may have replaced them meanwhile.
  if (gContext.egl == EGL_NO_CONTEXT) gContext.egl = createEglContext();
  if (gContext.egl == EGL_NO_CONTEXT) return false;
  if (!gEgl.makeCurrent(gContext.display, EGL_NO_SURFACE, EGL_NO_SURFACE, gContext.egl)) return false;
  return gl::loadFunctions(eglLoader);
}

}  // namespace

bool openGLAvailable() {
  if (gProbe >= 0) return gProbe == 1;
  // Set before the try, so that a failure stands and later calls answer without probing again.
  gProbe = 0;
  // The surfaceless context stays for the run: it is the one every headless device uses.
  if (makeEglContext()) {
    readNames();
    gProbe = 1;
    // The probe leaves no context current; createContext binds this one again when it is needed.
    gEgl.makeCurrent(gContext.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  } else {
    warn("No OpenGL 3.3 context from EGL");
  }
  return gProbe == 1;
}

const char* openGLVendor() { return gVendor; }
const char* openGLRenderer() { return gRenderer; }

bool createContext(HWND window) {
  // Null matches null here, so asking twice for a headless context keeps the first.
  if (gContext.current && gContext.window == window) return true;
  destroyContext();
  bool made = window && !headless() && makeSdlContext(window);
  if (!made) made = makeEglContext();
  if (!made) return false;
  // Names are read once: those from the probe or the first context stay, even if a later context
  // comes from another driver.
  if (!gRenderer[0]) readNames();
  gContext.window = window;
  gContext.current = true;
  // A new context has its own swap interval, so the next swapBuffers must set it again.
  gContext.interval = -1;
  return true;
}

// Deletes an SDL context, but only unbinds the EGL one, which stays in gContext for the next
// createContext. Calling it with nothing open does no harm.
void destroyContext() {
  if (gContext.sdl) {
    SDL_GL_MakeCurrent(gContext.sdlWindow, nullptr);
    SDL_GL_DeleteContext(gContext.sdl);
  } else if (gContext.current) {
    gEgl.makeCurrent(gContext.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  gContext.sdl = nullptr;
  gContext.sdlWindow = nullptr;
  gContext.window = nullptr;
  gContext.current = false;
}

namespace {

// The display's end unloads the driver Mesa loaded for it (a *_dri.so, with LLVM beneath it):
// it is kept loaded for the run instead, so that a display started again finds it as it was and
// what it keeps in its globals stays where the leak checker looks.
void keepDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        const size_t length = name ? strlen(name) : 0;
        // The length test keeps the comparison inside the name: "x_dri.so" has 8 characters and
        // its last 7 match, while a bare "_dri.so" is passed over. The dlopen that follows loads
        // nothing new; it only marks a library already present as not to be unloaded.
        if (length > 7 && strcmp(name + length - 7, "_dri.so") == 0)
          dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        // Zero asks for the next library; any other value would end the walk.
        return 0;
      },
      nullptr);
}

}  // namespace

void closeOpenGL() {
  destroyContext();
  // Reached with no display when only SDL contexts were used or EGL never started; there is
  // nothing more to end.
  if (gContext.display == EGL_NO_DISPLAY) return;
  keepDriverLoaded();
  // Not current on any thread now, so the driver frees it (and joins its rasteriser threads) here.
  if (gContext.egl != EGL_NO_CONTEXT) gEgl.destroyContext(gContext.display, gContext.egl);
  // The context goes before its display, and the driver is pinned before both. The EGL library and
  // its function table stay, so initDisplay can start a display again.
  gEgl.terminate(gContext.display);
  gEgl.releaseThread();
  gContext.egl = EGL_NO_CONTEXT;
  gContext.display = EGL_NO_DISPLAY;
}

bool contextCurrent() { return gContext.current; }
HWND contextWindow() { return gContext.window; }
bool contextSwaps() { return gContext.sdl != nullptr; }

void drawableSize(int* width, int* height) {
  *width = *height = 0;
  // Without an SDL context both sizes stay 0, even if the window itself has a size.
  if (gContext.sdlWindow) SDL_GL_GetDrawableSize(gContext.sdlWindow, width, height);
}

void swapBuffers(int interval) {
  if (!gContext.sdl) return;
  if (interval != gContext.interval) {
    // Every second retrace where the driver can, else every retrace.
    if (SDL_GL_SetSwapInterval(interval) != 0 && interval > 1) SDL_GL_SetSwapInterval(1);
    // Stores what was asked for, not what the driver took. If 2 is refused and 1 set in its place,
    // 2 is remembered, so the next frame asking for 2 does not try again.
    gContext.interval = interval;
  }
  SDL_GL_SwapWindow(gContext.sdlWindow);
}

// Rebinds whichever context createContext chose, and does nothing when there is none. The entry
// points are left as they were loaded.
void makeCurrent() {
  if (!gContext.current) return;
  if (gContext.sdl)
    SDL_GL_MakeCurrent(gContext.sdlWindow, gContext.sdl);
  else
    gEgl.makeCurrent(gContext.display, EGL_NO_SURFACE, EGL_NO_SURFACE, gContext.egl);
}

}  // namespace plat::gpu
