// Shared libraries loaded while the program runs, and the functions found in them.
#pragma once

namespace plat {

using LibraryHandle = void*;

// Loads a shared library by file name (searched as the dynamic linker searches) or path; null
// when it cannot be loaded. Every symbol is bound at once, so a broken library fails here.
LibraryHandle openLibrary(const char* fileName);
// The address of a named function or variable of a loaded library; null when it has none.
void* librarySymbol(LibraryHandle library, const char* name);
// Gives up one load of the library; false for a null handle or when the system refuses.
bool closeLibrary(LibraryHandle library);

}  // namespace plat
