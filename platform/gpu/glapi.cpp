/*
 * Holds two sets of OpenGL pointers: the driver's own, and the public ones, which point at small
 * counting functions that forward to the first set. loadFunctions fills both from a loader and
 * must have succeeded before drawing code calls through the public set.
 */
#include "platform/gpu/glapi.h"

#include <cstdint>
#include <string>

#include "platform/os/debugout.h"

namespace plat::gl {

#define QUELMAR_GL_DEFINE(type, name) type name = nullptr;
QUELMAR_GL_FUNCTIONS(QUELMAR_GL_DEFINE)
#undef QUELMAR_GL_DEFINE

namespace {
bool gLoaded = false;
// Loading again does not reset this, so the cost of a frame is the difference between two
// readings.
int64_t gCalls = 0;

// The driver's own entry points; the public pointers lead through a counter to them, so the
// benchmarks can tell how many calls a frame costs.
namespace real {
#define QUELMAR_GL_DEFINE(type, name) type name = nullptr;
QUELMAR_GL_FUNCTIONS(QUELMAR_GL_DEFINE)
#undef QUELMAR_GL_DEFINE
}  // namespace real

template <class F>
struct Counted;
// Splits a pointer type into result and arguments, so one template fits every signature. Its call
// function takes the address of the driver pointer as template argument: that address is fixed at
// compile time, while the pointer's value may change with each load.
template <class R, class... A>
struct Counted<R(APIENTRYP)(A...)> {
  template <R(APIENTRYP* Real)(A...)>
  static R APIENTRY call(A... a) {
    gCalls++;
    return (*Real)(a...);
  }
};
}  // namespace

int64_t callCount() { return gCalls; }

bool loadFunctions(ProcLoader loader) {
  // Stays false until the whole list has been tried, whatever an earlier load achieved.
  gLoaded = false;
  bool ok = true;
// A missing entry leaves its public pointer null and the loop of rows goes on. Only the first one
// is reported, because ok is false from then on: with two missing, one warning appears.
#define QUELMAR_GL_LOAD(type, fn)                                                           \
  real::fn = reinterpret_cast<type>(loader(#fn));                                           \
  fn = real::fn ? &Counted<type>::call<&real::fn> : nullptr;                                \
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
