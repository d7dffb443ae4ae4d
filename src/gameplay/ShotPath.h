#pragma once

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {
template <class T>
class Fields;
class GameObject;
class Sprite;
class SpriteRenderer;
}  // namespace krovnik::platform

namespace krovnik {

// Leaves a faint dotted line along the thrown bird's flight, a dot every Spacing units of distance travelled,
// so that the player can aim the next bird against the last one. A new throw starts a new line.
class ShotPath : public platform::Behaviour {
public:
    static void Describe(platform::Fields<ShotPath>& f);
    static inline platform::Ref<ShotPath> Instance;

    std::shared_ptr<platform::Sprite> DotSprite;
    float Spacing = 0.45f;
    float DotScale = 0.8f;
    int MaxDots = 120;
    platform::Color DotColor{1.0f, 1.0f, 1.0f, 0.8f};

    ShotPath();

    void Clear();
    // Starts a new line at the bird's position; the line follows it while it flies.
    void Follow(platform::GameObject* bird);
    // The dots shown, oldest first.
    std::vector<platform::Vector2> Dots() const;

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void PlaceDot(platform::Vector2 at);

    std::vector<platform::GameObject*> _dots;
    int _shown = 0;
    platform::Ref<platform::GameObject> _bird;
    platform::Vector2 _last{};
    float _sinceDot = 0.0f;  // distance travelled since the last dot
};

}  // namespace krovnik
