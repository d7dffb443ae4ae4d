#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace krovnik::platform {

// Named drawing layers, back to front: "Background", "Default", "Foreground", then any added ones.
// World renderers draw layer by layer, then by sorting order; the UI draws after every layer.
class SortingLayer {
public:
    // The layer's place in the drawing order; an unknown name counts as "Default".
    static int GetLayerValueFromName(std::string_view name);
    static bool Exists(std::string_view name);
    // Appends a layer in front of the others (no-op if it exists).
    static void Add(std::string name);
    static const std::vector<std::string>& layers();
};

}  // namespace krovnik::platform
