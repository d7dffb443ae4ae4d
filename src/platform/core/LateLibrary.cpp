/*
 * Opens a shared library through SDL on first use and looks up its functions by name.
 */
#include "platform/core/LateLibrary.h"

#include <SDL.h>

namespace krovnik::platform {

bool LateLibrary::Open() {
    // A failed open leaves its reason in _error, which stops later calls from retrying.
    if (_handle == nullptr && _error.empty()) {
        _handle = SDL_LoadObject(_soname);
        if (_handle == nullptr) {
            _error = std::string(_soname) + " could not be opened: " + SDL_GetError();
        }
    }
    return _handle != nullptr;
}

void* LateLibrary::Find(const char* name) {
    if (!Open()) {
        return nullptr;
    }
    void* fn = SDL_LoadFunction(_handle, name);
    if (fn == nullptr && _error.empty()) {
        _error = std::string(_soname) + " has no function " + name;
    }
    return fn;
}

}  // namespace krovnik::platform
