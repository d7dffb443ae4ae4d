#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {
template <class T>
class Fields;
}  // namespace krovnik::platform

namespace krovnik {

// A background layer that moves by a fraction of the camera's horizontal movement, after the camera has moved.
class ParallaxScrolling : public platform::Behaviour {
public:
    static void Describe(platform::Fields<ParallaxScrolling>& f);
    float ParallaxFactor = 1.0f;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    platform::Vector3 _position;
};

}  // namespace krovnik
