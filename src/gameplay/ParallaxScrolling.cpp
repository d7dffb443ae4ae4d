#include "gameplay/ParallaxScrolling.h"

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace krovnik {

using namespace platform;

void ParallaxScrolling::Start() {
    _position = Camera::main()->transform().position();
}

void ParallaxScrolling::LateUpdate() {
    Vector3 cam = Camera::main()->transform().position();
    // A factor of 0 would divide by zero: such a layer stays where it is.
    if (ParallaxFactor != 0.0f) {
        float dx = cam.x - _position.x;
        transform().SetPosition(transform().position() + Vector3{dx / ParallaxFactor, 0.0f, 0.0f});
    }
    _position = cam;
}

void ParallaxScrolling::Describe(platform::Fields<ParallaxScrolling>& f) {
    f("ParallaxFactor", &ParallaxScrolling::ParallaxFactor);
}

}  // namespace krovnik
