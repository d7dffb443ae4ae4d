/*
 * Drives the shot from seat to release through SlingshotState. Idle seats the bird and waits for a
 * press on it, UserPulling moves it with the pointer, and letting go either throws it or sends it
 * back by a tween whose end, OnBirdMoved, returns to Idle. After a throw the state stays
 * BirdFlying until GameManager resets it. Pull, throw and predicted path are all measured from
 * _slingshotMiddleVector, which Start computes from the two band origins.
 */
#include "gameplay/SlingShot.h"

#include "flow/GameController.h"
#include "gameplay/Bird.h"
#include "gameplay/BirdKind.h"
#include "gameplay/CameraController.h"
#include "meme/MlgManager.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/schedule/Tween.h"

namespace krovnik {

using namespace platform;

SlingShot::SlingShot() {
    Bind("OnBirdMoved", &SlingShot::OnBirdMoved);
}

void SlingShot::Awake() {
    Instance = this;
}

void SlingShot::Start() {
    for (LineRenderer* l : {SlingshotLineRenderer1, SlingshotLineRenderer2, TrajectoryLineRenderer}) {
        if (l != nullptr) {
            l->SortingLayerName = "Foreground";
        }
    }
    SlingshotState = krovnik::SlingshotState::Idle;
    Vector3 left = LeftSlingshotOrigin->position();
    Vector3 right = RightSlingshotOrigin->position();
    // Point 0 of each band stays at its origin; DisplaySlingshotLineRenderers moves point 1 with
    // the bird.
    SlingshotLineRenderer1->SetPosition(0, left);
    SlingshotLineRenderer2->SetPosition(0, right);
    _slingshotMiddleVector = {(left.x + right.x) * 0.5f, (left.y + right.y) * 0.5f, 0.0f};
}

namespace {
// Drops z, so distances to the bands' middle, which also has z = 0, are measured in the plane.
Vector3 PointerWorld() {
    Vector3 p = Camera::main()->ScreenToWorldPoint(Input::mousePosition());
    return {p.x, p.y, 0.0f};
}
}  // namespace

bool SlingShot::TouchGrabs(GameObject& bird, Collider2D* hit) const {
    bool fingerDown = false;
    for (int i = 0; i < Input::touchCount(); ++i) {
        fingerDown = fingerDown || Input::GetTouch(i).phase == TouchPhase::Began;
    }
    // A body lying over the spot takes the press, as it does for the mouse; scenery (no body) does not.
    if (!fingerDown || (hit != nullptr && hit->attachedRigidbody() != nullptr)) {
        return false;
    }
    Vector3 seat = Camera::main()->WorldToScreenPoint(bird.transform().position());
    Vector3 press = Input::mousePosition();
    // Measured in pixels, which keeps the circle the same size on screen at any zoom: 0.125 of a
    // view 1080 pixels high gives a radius of 67.5.
    const float radius = TouchGrabSize * 0.5f * static_cast<float>(Screen::height());
    const float dx = press.x - seat.x;
    const float dy = press.y - seat.y;
    return dx * dx + dy * dy <= radius * radius;
}

void SlingShot::Update() {
    if (GameController::Instance->IsPaused()) {
        return;
    }
    GameObject* bird = _birdToThrow.get();
    // Nothing happens until SetBirdToThrow has been given a bird.
    if (bird == nullptr) {
        return;
    }
    switch (SlingshotState) {
        case krovnik::SlingshotState::Idle: {
            // Repeated every idle frame, so the bird is held on the seat with its larger collider,
            // which is easier to hit.
            InitializeBird();
            DisplaySlingshotLineRenderers();
            if (Input::GetMouseButtonDown(0)) {
                Vector3 p = PointerWorld();
                Collider2D* hit = Physics2D::OverlapPoint({p.x, p.y});
                if ((hit != nullptr && hit == bird->GetComponent<CircleCollider2D>()) || TouchGrabs(*bird, hit)) {
                    SlingshotState = krovnik::SlingshotState::UserPulling;
                }
            }
            break;
        }
        case krovnik::SlingshotState::UserPulling: {
            DisplaySlingshotLineRenderers();
            if (Input::GetMouseButton(0)) {
                Vector3 p = PointerWorld();
                if (Vector3::Distance(p, _slingshotMiddleVector) > MaxPull) {
                    // Keeps the direction and shortens the pull: a pointer offset of (3, 4) is 5
                    // long and becomes (0.9, 1.2) with a MaxPull of 1.5.
                    p = _slingshotMiddleVector + (p - _slingshotMiddleVector).normalized() * MaxPull;
                }
                // A press during the return takes the bird back from its tween.
                Tween::Stop(*bird);
                bird->transform().SetPosition(p);
                DisplayTrajectoryLineRenderer2(Vector3::Distance(_slingshotMiddleVector, bird->transform().position()));
                break;
            }
            auto* b = bird->GetComponent<Bird>();
            // The larger radius is only for grabbing; the bird flies with its normal one.
            bird->GetComponent<CircleCollider2D>()->SetRadius(b->BirdColliderRadiusNormal());
            SetTrajectoryLineRenderesActive(false);
            // Stamped in every released frame, also after a short pull, so the value tells the
            // time of a throw only once the state is BirdFlying.
            _timeSinceThrown = Time::time();
            float d = Vector3::Distance(_slingshotMiddleVector, bird->transform().position());
            // Pulls of up to one unit do not throw. The state stays UserPulling while the bird
            // returns, so the bands keep following it.
            if (d > 1.0f) {
                SetSlingshotLineRenderersActive(false);
                // Set before ThrowBird, so that subscribers to BirdThrown already find the
                // slingshot in flight.
                SlingshotState = krovnik::SlingshotState::BirdFlying;
                ThrowBird(d);
                CameraController::Instance->SetPosition();
            } else if (!Tween::IsMoving(*bird)) {
                // Started once: restarted every frame, a tween that first advances a frame later never moves.
                Tween::MoveTo(*bird, BirdWaitPosition->position(), d / 10.0f, Ease::EaseOutExpo, &gameObject(),
                              "OnBirdMoved");
            }
            break;
        }
        case krovnik::SlingshotState::BirdFlying:
            break;
    }
}

// Needs a bird to be set. It serves both the idle frames and the end of the return tween, where
// setting Idle is what ends the pull.
void SlingShot::InitializeBird() {
    GameObject* bird = _birdToThrow.get();
    bird->transform().SetPosition(BirdWaitPosition->position());
    SlingshotState = krovnik::SlingshotState::Idle;
    SetSlingshotLineRenderersActive(true);
    bird->GetComponent<CircleCollider2D>()->SetRadius(bird->GetComponent<Bird>()->BirdColliderRadiusBig);
}

void SlingShot::OnBirdMoved() {
    InitializeBird();
}

void SlingShot::ThrowBird(float distance) {
    GameObject* bird = _birdToThrow.get();
    Vector3 delta = _slingshotMiddleVector - bird->transform().position();
    auto* b = bird->GetComponent<Bird>();
    b->OnThrow();
    // The bird's kind holds a pointer to one of this class's speed members, so the speed comes
    // from this slingshot's own configured fields.
    float speed = this->*KindOf(b->Type).throwSpeed;
    // delta is already as long as the pull, so multiplying by distance makes the launch speed grow
    // with its square: a pull of 1.5 gives 2.25 times the speed of a pull of 1.
    bird->GetComponent<Rigidbody2D>()->SetVelocity(Vector2{delta.x, delta.y} * speed * distance);
    MlgManager::Instance->ShootEffect();
    if (!BirdThrown.empty()) {
        BirdThrown.Raise(this);
    }
}

void SlingShot::DisplaySlingshotLineRenderers() {
    Vector3 p = _birdToThrow->transform().position();
    SlingshotLineRenderer1->SetPosition(1, p);
    SlingshotLineRenderer2->SetPosition(1, p);
}

void SlingShot::SetSlingshotLineRenderersActive(bool active) {
    SlingshotLineRenderer1->SetEnabled(active);
    SlingshotLineRenderer2->SetEnabled(active);
}

void SlingShot::SetTrajectoryLineRenderesActive(bool active) {
    TrajectoryLineRenderer->SetEnabled(active);
}

void SlingShot::DisplayTrajectoryLineRenderer2(float distance) {
    SetTrajectoryLineRenderesActive(true);
    Vector3 bird = _birdToThrow->transform().position();
    Vector2 delta{_slingshotMiddleVector.x - bird.x, _slingshotMiddleVector.y - bird.y};
    Vector2 p0{bird.x, bird.y};
    // The same formula as in ThrowBird, with ThrowSpeed as the speed.
    Vector2 v = delta * ThrowSpeed * distance;
    Vector2 g = Physics2D::gravity();
    TrajectoryLineRenderer->SetPositionCount(15);
    TrajectoryLineRenderer->SetPosition(0, {p0.x, p0.y, 0.0f});
    for (int i = 1; i < 15; ++i) {
        // Points lie ten physics steps apart: with a step of 0.02 seconds that is 0.2 seconds, and
        // the last of the 15 points shows the bird after 2.8 seconds.
        float t = Time::fixedDeltaTime() * static_cast<float>(i) * 10.0f;
        // Motion under constant gravity from the bird's present position; collisions are not
        // considered, so the line runs on through obstacles.
        Vector2 p = p0 + v * t + g * (0.5f * t * t);
        TrajectoryLineRenderer->SetPosition(i, {p.x, p.y, 0.0f});
    }
}

void SlingShot::Describe(platform::Fields<SlingShot>& f) {
    f("LeftSlingshotOrigin", &SlingShot::LeftSlingshotOrigin);
    f("RightSlingshotOrigin", &SlingShot::RightSlingshotOrigin);
    f("SlingshotLineRenderer1", &SlingShot::SlingshotLineRenderer1);
    f("SlingshotLineRenderer2", &SlingShot::SlingshotLineRenderer2);
    f("TrajectoryLineRenderer", &SlingShot::TrajectoryLineRenderer);
    f("BirdWaitPosition", &SlingShot::BirdWaitPosition);
    f("ThrowSpeed", &SlingShot::ThrowSpeed).Range(0, 1000);
    f("ThrowSpeedPoland", &SlingShot::ThrowSpeedPoland).Range(0, 1000);
    f("MaxPull", &SlingShot::MaxPull).Range(platform::kLengths);
    // Limited as a fraction because TouchGrabs multiplies it by the screen height.
    f("TouchGrabSize", &SlingShot::TouchGrabSize).Range(platform::kFractions);
}

}  // namespace krovnik
