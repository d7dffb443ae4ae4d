/*
 * Converts points between world, viewport and screen for an orthographic view, and finds the main
 * camera. World and screen points are converted by way of the viewport, so the view's size and
 * aspect enter in just one pair of methods.
 */
#include "platform/render/Camera.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"

namespace krovnik::platform {

float Camera::aspect() const {
    // Cast before dividing, since integer division would turn 1920 by 1080 into 1.
    return _aspect > 0.0f ? _aspect : static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}

Camera* Camera::main() {
    // Kept between calls to reuse its storage; the first usable camera in it wins.
    static std::vector<GameObject*> tagged;
    tagged.clear();
    GameObject::FindGameObjectsWithTag("MainCamera", tagged);
    for (GameObject* go : tagged) {
        if (auto* cam = go->GetComponent<Camera>(); cam != nullptr && cam->isActiveAndEnabled()) {
            return cam;
        }
    }
    return nullptr;
}

// With size 5 and aspect 2 the half width is 10, so a point 5 units right of centre maps to x = 5
// / 20 + 0.5 = 0.75.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 c = transform().position();
    float halfH = OrthographicSize;
    float halfW = OrthographicSize * aspect();
    return {(world.x - c.x) / (2.0f * halfW) + 0.5f, (world.y - c.y) / (2.0f * halfH) + 0.5f, world.z - c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Vector3 c = transform().position();
    float halfH = OrthographicSize;
    float halfW = OrthographicSize * aspect();
    return {c.x + (v.x - 0.5f) * 2.0f * halfW, c.y + (v.y - 0.5f) * 2.0f * halfH, c.z + v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// The planes are measured from the camera: at z = -10, a near plane of 0.3 puts the box's front at
// -9.7.
Bounds Camera::viewBounds() const {
    Vector3 lo = ViewportToWorldPoint({0, 0, NearClipPlane});
    Vector3 hi = ViewportToWorldPoint({1, 1, FarClipPlane});
    return Bounds::FromMinMax(lo, hi);
}

}  // namespace krovnik::platform
