/*
 * Moves and zooms the level's camera. Each Update first follows the bird in flight, then accepts
 * touches if the slingshot is idle and the game is playing and not paused, and lets
 * ConstraintCamera have the last word on x, so the earlier steps may overshoot. SetPosition has to
 * record the starting position before a bird is followed, because following takes y and z from it.
 */
#include "gameplay/CameraController.h"

#include <algorithm>
#include <cmath>

#include "flow/GameController.h"
#include "gameplay/GameManager.h"
#include "gameplay/SlingShot.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace krovnik {

using namespace platform;

namespace {
// Lower limit first.
float ClampLowFirst(float v, float lo, float hi) {
    // Testing the lower limit first gives crossed limits a defined result, where std::clamp would
    // have undefined behaviour: v = 3 with lo = 5 and hi = 1 returns 5.
    if (v < lo) {
        return lo;
    }
    if (v > hi) {
        return hi;
    }
    return v;
}
}  // namespace

void CameraController::Awake() {
    Instance = this;
}

Camera& CameraController::camera() {
    // Looked up on each call and dereferenced unchecked, so a main camera must exist whenever this
    // class works.
    return *Camera::main();
}

void CameraController::Update() {
    if (_isFollowing) {
        Transform* bird = _birdToFollow.get();
        // A target that has gone ends the following, and the camera stays where it was.
        if (bird == nullptr) {
            _isFollowing = false;
        } else {
            float x = ClampLowFirst(bird->position().x, TopLeftBounds->position().x, BottomRightBounds->position().x);
            // Following never moves the camera back to the left: with the camera at 4 and the bird
            // at 3, x stays 4.
            x = std::max(x, transform().position().x);
            transform().SetPosition({x, _startingPosition.y, _startingPosition.z});
        }
    }
    if (SlingShot::Instance->SlingshotState == SlingshotState::Idle &&
        GameManager::CurrentGameState == GameState::Playing && !GameController::Instance->IsPaused()) {
        HandleTouch();
    }
    // Runs each frame, even when touches are refused, because a change of zoom or aspect also
    // changes the allowed x.
    ConstraintCamera();
}

void CameraController::SetPosition() {
    _startingPosition = transform().position();
}

void CameraController::HandleTouch() {
    int n = Input::touchCount();
    if (n == 2) {
        TouchZoom();
    } else if (n == 1) {
        TouchPan();
    }
}

void CameraController::TouchPan() {
    // When a pinch ends, one finger often lifts later than the other; without this pause it would
    // pan from an outdated _previousWorldPos and make the view jump.
    if (Time::time() - _timeDragEnded < 0.25) {
        return;  // a finger left over from a pinch
    }
    Touch t = Input::GetTouch(0);
    if (t.phase == TouchPhase::Began) {
        _previousWorldPos = camera().ScreenToWorldPoint(t.position);
    }
    if (t.phase == TouchPhase::Moved) {
        Pan(t.position);
        // Read again after Pan, since the camera has moved under the finger. If the previous x was
        // 2 and the finger now reads 3, the camera shifts by -1 and the finger reads 2 again;
        // storing 3 would spoil the next difference.
        _previousWorldPos = camera().ScreenToWorldPoint(t.position);
    }
}

void CameraController::TouchZoom() {
    Touch t0 = Input::GetTouch(0);
    Touch t1 = Input::GetTouch(1);
    if (t0.phase == TouchPhase::Ended || t1.phase == TouchPhase::Ended) {
        _timeDragEnded = Time::time();
    }
    // Subtracting each delta gives where the fingers were before, so d is how much their gap
    // shrank. A gap going from 300 to 250 gives d = 50 and adds 0.5 to the size, which zooms out.
    Vector2 previous = (t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition);
    Vector2 current = t0.position - t1.position;
    float d = previous.magnitude() - current.magnitude();
    if (d > 0.0f && GetConstraint() > MaxZoom) {
        return;
    }
    camera().OrthographicSize += d * 0.01f;
    LimitSize();
}

void CameraController::MousePan() {
    if (Input::GetMouseButtonDown(0)) {
        _previousWorldPos = camera().ScreenToWorldPoint(Input::mousePosition());
    }
    if (Input::GetMouseButton(0)) {
        Pan(Input::mousePosition());
        _previousWorldPos = camera().ScreenToWorldPoint(Input::mousePosition());
    }
}

void CameraController::MouseZoom() {
    float axis = Input::GetAxis("Mouse ScrollWheel");
    if (axis > 0.0f) {
        camera().OrthographicSize -= 0.2f;
        LimitSize();
    } else if (Input::GetAxis("Mouse ScrollWheel") < 0.0f) {
        if (GetConstraint() > MaxZoom) {
            return;
        }
        camera().OrthographicSize += 0.2f;
        LimitSize();
    } else {
        LimitSize();
    }
}

void CameraController::Pan(Vector3 position) {
    // The camera moves against the drag so that the scene keeps up with the pointer; only the
    // horizontal part is used.
    float dx = (camera().ScreenToWorldPoint(position) - _previousWorldPos).x;
    // The camera's own axes: it is never rotated in this game, but follow its rotation all the same.
    transform().Translate(transform().TransformDirection({-dx, 0.0f, 0.0f}));
}

void CameraController::LimitSize() {
    Camera& cam = camera();
    cam.OrthographicSize = std::max(cam.OrthographicSize, MinZoom);
    cam.OrthographicSize = std::min(cam.OrthographicSize, MaxZoom);
}

float CameraController::GetConstraint() {
    Camera& cam = camera();
    // The orthographic size is half the view's height, so this is half its width. Moving both
    // bounds in by it keeps the view's edges inside the level: bounds -10 and 20 with size 5 and
    // aspect 1.6 give half = 8 and a centre between -2 and 12. At size 10, half is 16, the limits
    // cross at 6 and 4, and the middle, 5, is returned.
    float half = cam.OrthographicSize * cam.aspect();
    const float lo = TopLeftBounds->position().x + half;
    const float hi = BottomRightBounds->position().x - half;
    if (lo > hi) {
        // A view wider than the level (a wide screen zoomed out) looks at its middle; the scenery past the
        // bounds fills both sides alike.
        return (lo + hi) * 0.5f;
    }
    return ClampLowFirst(transform().position().x, lo, hi);
}

void CameraController::ConstraintCamera() {
    Vector3 p = transform().position();
    transform().SetPosition({std::min(GetConstraint(), MaxZoom), p.y, p.z});
    ScaleSprites();
}

bool CameraController::OutOfBounds() {
    return GetConstraint() > MaxZoom;
}

void CameraController::ScaleSprites() {
    if (Animations == nullptr) {
        return;
    }
    Camera& cam = camera();
    // Keeps the object in proportion to the view: at size 6.75 and a 16:9 aspect the half width is
    // 12, so x and y scale are both 1, and doubling the size doubles both.
    Animations->transform().SetLocalScale(
        {cam.OrthographicSize * cam.aspect() / 12.0f, cam.OrthographicSize / 6.75f, 0.0f});
}

void CameraController::Describe(platform::Fields<CameraController>& f) {
    f("MinZoom", &CameraController::MinZoom).Range(platform::kLengths);
    f("MaxZoom", &CameraController::MaxZoom).Range(platform::kLengths);
    f("TopLeftBounds", &CameraController::TopLeftBounds);
    f("BottomRightBounds", &CameraController::BottomRightBounds);
    f("Animations", &CameraController::Animations);
}

}  // namespace krovnik
