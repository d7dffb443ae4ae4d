#pragma once

namespace krovnik::platform {

// Registers the asset loaders of this folder (sprites, textures, materials) and, once the content
// registry knows them, the render components. Safe to call more than once.
void RegisterRenderComponents();

}  // namespace krovnik::platform
