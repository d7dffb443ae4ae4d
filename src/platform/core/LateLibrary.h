#pragma once

#include <string>

namespace krovnik::platform {

// A shared library opened when it is first needed, so that a run which never needs it neither maps nor
// relocates it: the web client with its TLS stack, and the sound mixer with its decoders, are a third of a
// headless run's resident memory. Opened once for the process and never closed (neither library may be
// unloaded safely), so the functions bound from it stay valid.
class LateLibrary {
public:
    explicit LateLibrary(const char* soname) : _soname(soname) {}
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // Opens the library on the first call; false, with the reason in error(), when it cannot be found.
    bool Open();
    // Sets `fn` to the library's function `name` (the library open); false, with the reason in error(), when
    // the library or the function is missing.
    template <class F>
    bool Bind(F*& fn, const char* name) {
        fn = reinterpret_cast<F*>(Find(name));
        return fn != nullptr;
    }
    const std::string& error() const { return _error; }

private:
    void* Find(const char* name);

    const char* _soname;
    void* _handle = nullptr;
    std::string _error;
};

}  // namespace krovnik::platform
