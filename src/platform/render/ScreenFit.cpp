/*
 * Scales objects to the main camera's view, using the sprite's unscaled size or the view's
 * diagonal, and tests renderer bounds against a camera's frustum.
 */
#include "platform/render/ScreenFit.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/GeometryUtility.h"
#include "platform/render/SpriteRenderer.h"

namespace krovnik::platform {

void ScreenFit::FitSpriteToScreen(GameObject& go, float fitToScreenWidth, float fitToScreenHeight) {
    auto* renderer = go.GetComponent<SpriteRenderer>();
    if (renderer == nullptr) {
        return;
    }
    Transform& t = go.transform();
    t.SetLocalScale({1, 1, 1});
    Camera* cam = Camera::main();
    if (!renderer->Sprite || cam == nullptr) {
        return;
    }
    Vector3 size = renderer->Sprite->bounds().size();
    float screenHeight = 2.0f * cam->OrthographicSize;
    // With an OrthographicSize of 5 on a 1280x720 screen the view is 10 high and 10 / 720 * 1280 =
    // 17.8 wide. A sprite 2 units wide with fitToScreenWidth 1 gets x = 8.9; with 2 it gets half
    // of that and spans half the view.
    float screenWidth = screenHeight / static_cast<float>(Screen::height()) * static_cast<float>(Screen::width());
    if (fitToScreenWidth != 0.0f) {
        t.SetLocalScale({screenWidth / size.x / fitToScreenWidth, t.localScale().y, 0.0f});
    }
    // Takes x from the current scale, so a width fitted just above is kept.
    if (fitToScreenHeight != 0.0f) {
        t.SetLocalScale({t.localScale().x, screenHeight / size.y / fitToScreenHeight, 0.0f});
    }
}

void ScreenFit::FitRotationScaleToScreen(GameObject& go, float offset) {
    Camera* cam = Camera::main();
    if (cam == nullptr) {
        return;
    }
    Vector3 a = cam->ViewportToWorldPoint({0, 0, cam->NearClipPlane});
    Vector3 b = cam->ViewportToWorldPoint({1, 1, cam->NearClipPlane});
    // The distance between opposite view corners: a view of 17.8 by 10 gives about 20.4.
    float d = Vector3::Distance(a, b);
    go.transform().SetLocalScale({d + offset, d + offset, 1.0f});
}

bool ScreenFit::IsVisibleFrom(const Renderer& renderer, const Camera& camera) {
    return GeometryUtility::TestPlanesAABB(GeometryUtility::CalculateFrustumPlanes(camera), renderer.bounds());
}

}  // namespace krovnik::platform
