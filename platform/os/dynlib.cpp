#include "platform/os/dynlib.h"

#include <dlfcn.h>

namespace plat {

// A null name would give the program itself, which is not a library anyone asked for.
LibraryHandle openLibrary(const char* fileName) {
  return fileName && *fileName ? dlopen(fileName, RTLD_NOW | RTLD_LOCAL) : nullptr;
}

void* librarySymbol(LibraryHandle library, const char* name) {
  return library && name ? dlsym(library, name) : nullptr;
}

bool closeLibrary(LibraryHandle library) { return library && dlclose(library) == 0; }

}  // namespace plat
