#pragma once

#include "platform/core/Engine.h"

namespace krovnik::platform {

// Samples Input at the start of every frame. The application owns one; making it resets Input.
class InputSystem final : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;
    void BeginFrame() override;
};

}  // namespace krovnik::platform
