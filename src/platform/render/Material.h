#pragma once

#include <string>

#include "platform/core/Color.h"

namespace krovnik::platform {

// A look shared by reference: every renderer or UI graphic that holds the same material (a
// std::shared_ptr<Material>) is tinted by its colour, so changing it recolours them all at once.
struct Material {
    std::string name;
    platform::Color Color = platform::Color::white();
};

}  // namespace krovnik::platform
