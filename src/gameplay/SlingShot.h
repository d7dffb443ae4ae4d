#pragma once

#include "gameplay/Types.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {
class Collider2D;
class LineRenderer;
class Transform;
class GameObject;
template <class T>
class Fields;
}  // namespace krovnik::platform

namespace krovnik {

// Holds the seated bird, lets the player pull it within MaxPull of the bands' middle, draws the bands and the
// predicted path, and throws the bird on release.
class SlingShot : public platform::Behaviour {
public:
    static void Describe(platform::Fields<SlingShot>& f);
    static inline platform::Ref<SlingShot> Instance;

    krovnik::SlingshotState SlingshotState = krovnik::SlingshotState::Idle;
    platform::Transform* LeftSlingshotOrigin = nullptr;
    platform::Transform* RightSlingshotOrigin = nullptr;
    platform::LineRenderer* SlingshotLineRenderer1 = nullptr;
    platform::LineRenderer* SlingshotLineRenderer2 = nullptr;
    platform::LineRenderer* TrajectoryLineRenderer = nullptr;
    platform::Transform* BirdWaitPosition = nullptr;
    float ThrowSpeed = 0.0f;
    float ThrowSpeedPoland = 0.0f;
    float MaxPull = 1.5f;
    // A finger also grabs the seated bird anywhere within a circle this wide around it, as a fraction of the
    // view's height, however far the camera has zoomed out (a mouse needs the bird's collider).
    float TouchGrabSize = 0.125f;
    // Raised at the end of every throw, with this slingshot as sender.
    platform::Event<platform::Object*> BirdThrown;

    SlingShot();

    platform::GameObject* BirdToThrow() const { return _birdToThrow.get(); }
    void SetBirdToThrow(platform::GameObject* bird) { _birdToThrow = bird; }
    double TimeSinceThrown() const { return _timeSinceThrown; }

    void InitializeBird();
    void OnBirdMoved();
    void ThrowBird(float distance);
    void DisplaySlingshotLineRenderers();
    void SetSlingshotLineRenderersActive(bool active);
    void SetTrajectoryLineRenderesActive(bool active);
    void DisplayTrajectoryLineRenderer2(float distance);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // A finger pressed this frame within TouchGrabSize of the seated bird, on nothing that moves.
    bool TouchGrabs(platform::GameObject& bird, platform::Collider2D* hit) const;
    platform::Vector3 _slingshotMiddleVector;
    platform::Ref<platform::GameObject> _birdToThrow;
    double _timeSinceThrown = 0.0;
};

}  // namespace krovnik
