#include "platform/gpu/glapi.h"

#include <string>

#include "platform/os/os.h"

namespace plat::gl {

#define QUELMAR_GL_DEFINE(type, name) type name = nullptr;
QUELMAR_GL_FUNCTIONS(QUELMAR_GL_DEFINE)
#undef QUELMAR_GL_DEFINE

namespace {
bool gLoaded = false;
}

bool loadFunctions(ProcLoader loader) {
  gLoaded = false;
  bool ok = true;
#define QUELMAR_GL_LOAD(type, fn)                                                           \
  fn = reinterpret_cast<type>(loader(#fn));                                                 \
  if (!fn && ok) {                                                                          \
    debuggerOutput((std::string("**WARNING** OpenGL entry point missing: ") + #fn + "\n").c_str()); \
    ok = false;                                                                             \
  }
  QUELMAR_GL_FUNCTIONS(QUELMAR_GL_LOAD)
#undef QUELMAR_GL_LOAD
  gLoaded = ok;
  return ok;
}

bool functionsLoaded() { return gLoaded; }

}  // namespace plat::gl
