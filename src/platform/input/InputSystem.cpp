/*
 * Resets Input on construction and again on destruction, and samples it as each frame begins.
 */
#include "platform/input/InputSystem.h"

#include "platform/input/Input.h"

namespace krovnik::platform {

InputSystem::InputSystem() {
    Input::Reset();
}

InputSystem::~InputSystem() {
    Input::Reset();
}

void InputSystem::BeginFrame() {
    Input::Sample();
}

}  // namespace krovnik::platform
