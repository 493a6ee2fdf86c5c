/*
 * Writes each symbol's address straight into the caller's table and stops at the first one
 * missing; slots before it stay filled, so the table is usable only after true.
 */
#include "platform/RuntimeLibrary.h"

#include <dlfcn.h>

namespace show {

bool LoadLibrarySymbols(const std::string& library, std::span<const TLibrarySymbol> symbols, std::string& error)
{
    // RTLD_NOW makes unresolved functions fail here, not at their first call.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        error = reason != nullptr ? reason : "cannot load " + library;
        return false;
    }
    for (const TLibrarySymbol& symbol : symbols) {
        *symbol.Slot = ::dlsym(handle, symbol.Name);
        if (*symbol.Slot == nullptr) {
            error = library + " lacks " + symbol.Name;
            return false;  // the library stays loaded: unloading a half-used library is never safe
        }
    }
    return true;
}

}  // namespace show
