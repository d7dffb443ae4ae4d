#pragma once

namespace krovnik::platform {

// Registers the UI components and their field kinds for scene files. Safe to call more than once.
void RegisterUiComponents();

}  // namespace krovnik::platform
