/*
 * Holds the camera's limits, follow target and drag state, which outside callers set and the
 * per-frame Update uses. To follow something, a caller needs both SetBirdToFollow and
 * SetIsFollowing(true); a target alone does not move the camera.
 */
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {
class Transform;
class GameObject;
class Camera;
template <class T>
class Fields;
}  // namespace krovnik::platform

namespace krovnik {

// On the main camera: follows the thrown bird to the right, pans and zooms by touch within the level's bounds,
// and rescales the overlay object with the view.
class CameraController : public platform::Behaviour {
public:
    static void Describe(platform::Fields<CameraController>& f);
    static inline platform::Ref<CameraController> Instance;

    // Limits for the camera's orthographic size, applied by LimitSize; the smaller value is the
    // closer view.
    float MinZoom = 0.0f;
    float MaxZoom = 0.0f;
    // Only the x of these two is used, as the left and right edge of the level.
    platform::Transform* TopLeftBounds = nullptr;
    platform::Transform* BottomRightBounds = nullptr;
    // May be null; ScaleSprites then does nothing.
    platform::GameObject* Animations = nullptr;

    platform::Vector3 StartingPosition() const { return _startingPosition; }
    void SetStartingPosition(platform::Vector3 p) { _startingPosition = p; }
    bool IsFollowing() const { return _isFollowing; }
    void SetIsFollowing(bool f) { _isFollowing = f; }
    platform::Transform* BirdToFollow() const { return _birdToFollow.get(); }
    void SetBirdToFollow(platform::Transform* t) { _birdToFollow = t; }

    void SetPosition();
    void HandleTouch();
    void TouchPan();
    void TouchZoom();
    void MousePan();
    void MouseZoom();
    void Pan(platform::Vector3 position);
    void LimitSize();
    void ConstraintCamera();
    float GetConstraint();
    bool OutOfBounds();
    void ScaleSprites();

protected:
    void Awake() override;
    void Update() override;

private:
    platform::Camera& camera();

    // World point under the pointer at the last drag step, from which Pan measures the next one.
    platform::Vector3 _previousWorldPos;
    // Time at which a finger of a pinch was lifted; TouchPan ignores touches for 0.25 s after it.
    double _timeDragEnded = 0.0;
    platform::Vector3 _startingPosition;
    bool _isFollowing = false;
    // A Ref, so that Update can notice a target that no longer exists.
    platform::Ref<platform::Transform> _birdToFollow;
};

}  // namespace krovnik
