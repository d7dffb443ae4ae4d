#pragma once

#include <array>

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/Vector.h"
#include "platform/render/Bounds.h"

namespace krovnik::platform {

template <class T>
class Fields;

// An orthographic 2D camera looking down +z from its object's position (its rotation is not used). It shows
// orthographicSize world units above and below its centre and aspect times that to each side.
//
// Points: screen points in pixels from the bottom-left corner of Screen; viewport points from (0, 0) at the
// bottom-left to (1, 1) at the top-right. The z of a screen or viewport point is the distance in front of
// the camera: ScreenToWorldPoint({x, y, nearClipPlane}) lies on the near plane.
class Camera final : public Behaviour {
public:
    static void Describe(Fields<Camera>& f);
    bool Orthographic = true;
    float OrthographicSize = 5.0f;
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000.0f;
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // Width over height: the screen's unless set.
    float aspect() const;
    void SetAspect(float aspect) { _aspect = aspect; }
    void ResetAspect() { _aspect = 0.0f; }
    int pixelWidth() const;
    int pixelHeight() const;

    // The enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    // The box of world space that the camera sees, from the near to the far plane.
    Bounds viewBounds() const;

private:
    float _aspect = 0.0f;
};

}  // namespace krovnik::platform
