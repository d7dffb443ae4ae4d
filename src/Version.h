#pragma once

namespace krovnik {

// "1.0.0 (git 0123456789)": the project's version, and the commit when built from a git checkout.
extern const char* const VersionText;

}  // namespace krovnik
