/*
 * Draws the flight of a thrown bird from a fixed pool of dots. Start subscribes to the slingshot's
 * BirdThrown event, whose handler calls Follow to clear the old line and remember the bird, and
 * LateUpdate then places dots as the bird moves. The visible dots are the first _shown entries of
 * _dots, in the order they were placed. Once the pool is used up, the line simply stops growing.
 */
#include "gameplay/ShotPath.h"

#include <algorithm>

#include "gameplay/Bird.h"
#include "gameplay/SlingShot.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"

namespace krovnik {

using namespace platform;

void ShotPath::Describe(Fields<ShotPath>& f) {
    f("DotSprite", &ShotPath::DotSprite);
    f("Spacing", &ShotPath::Spacing);
    f("DotScale", &ShotPath::DotScale);
    f("MaxDots", &ShotPath::MaxDots);
    f("DotColor", &ShotPath::DotColor);
}

ShotPath::ShotPath() = default;

void ShotPath::Awake() {
    Instance = this;
    // Made once: a flight shows its dots without creating anything.
    const int count = std::clamp(MaxDots, 0, 1000);
    _dots.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        GameObject* dot = GameObject::Create("Dot", &transform());
        auto* renderer = dot->AddComponent<SpriteRenderer>();
        renderer->Sprite = DotSprite;
        renderer->Color = DotColor;
        dot->transform().SetLocalScale({DotScale, DotScale, 1.0f});
        dot->SetActive(false);
        _dots.push_back(dot);
    }
}

void ShotPath::Start() {
    if (SlingShot::Instance) {
        // Removing first keeps a single subscription for this object even if Start runs again.
        SlingShot::Instance->BirdThrown.Remove(this);
        SlingShot::Instance->BirdThrown.Add(this, [this](Object* sender) {
            auto* sling = dynamic_cast<SlingShot*>(sender);
            Follow(sling != nullptr ? sling->BirdToThrow() : nullptr);
        });
    }
}

// Hides the dots but keeps them in the pool for the next flight.
void ShotPath::Clear() {
    for (int i = 0; i < _shown; ++i) {
        _dots[static_cast<std::size_t>(i)]->SetActive(false);
    }
    _shown = 0;
    _bird = nullptr;
}

void ShotPath::Follow(GameObject* bird) {
    Clear();
    if (bird == nullptr) {
        return;
    }
    _bird = bird;
    Vector3 p = bird->transform().position();
    // The release point gets no dot of its own; the first one comes Spacing further on.
    _last = {p.x, p.y};
    _sinceDot = 0.0f;
}

std::vector<Vector2> ShotPath::Dots() const {
    std::vector<Vector2> out;
    for (int i = 0; i < _shown; ++i) {
        Vector3 p = _dots[static_cast<std::size_t>(i)]->transform().position();
        out.push_back({p.x, p.y});
    }
    return out;
}

void ShotPath::LateUpdate() {
    GameObject* bird = _bird.get();
    if (bird == nullptr) {
        return;
    }
    auto* kind = bird->GetComponent<Bird>();
    if (!bird->activeInHierarchy() || kind == nullptr || kind->State() != BirdState::Thrown || Spacing <= 0.0f) {
        _bird = nullptr;  // the flight is over; its dots stay until the next throw
        return;
    }
    // Dots by distance along the flight, however far the bird went this frame.
    Vector3 p3 = bird->transform().position();
    Vector2 p{p3.x, p3.y};
    Vector2 step = p - _last;
    float length = step.magnitude();
    if (length <= 0.0f) {
        return;
    }
    // The distance into this step at which the next dot is due. With Spacing 0.45, 0.30 already
    // travelled and a step of 1.0, dots fall at 0.15 and 0.60.
    float along = Spacing - _sinceDot;
    while (along <= length && _shown < static_cast<int>(_dots.size())) {
        PlaceDot(_last + step * (along / length));
        along += Spacing;
    }
    // Carries the rest into the next frame, which keeps the spacing even across frames. In the
    // example along ends at 1.05, so 1.0 - 0.60 leaves 0.40; a step too short for a dot just adds
    // its length.
    _sinceDot = length - (along - Spacing);
    _last = p;
}

void ShotPath::PlaceDot(Vector2 at) {
    // Takes the next free dot, so the caller must have checked that _shown is below the pool's
    // size.
    GameObject* dot = _dots[static_cast<std::size_t>(_shown++)];
    dot->transform().SetPosition({at.x, at.y, 0.0f});
    dot->SetActive(true);
}

}  // namespace krovnik
