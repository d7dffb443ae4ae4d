#pragma once

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
template <class T>
class Fields;
class Image;
class Sprite;
class Text;
}  // namespace krovnik::platform

namespace krovnik {

// Shows a level button as won (with its stars and its best score, when it has one), open or locked (its number hidden)
// each time its map is shown. Stands after the LevelButton on the same object, so that the button's lock is decided
// first.
class LevelButtonLook : public platform::Behaviour {
public:
    static void Describe(platform::Fields<LevelButtonLook>& f);

    std::shared_ptr<platform::Sprite> OpenSprite;
    std::shared_ptr<platform::Sprite> WonSprite;
    std::shared_ptr<platform::Sprite> LockedSprite;
    platform::Text* BestScoreLabel = nullptr;
    // Shown on a won level's button only: the earned ones full, the rest empty.
    std::vector<platform::Image*> Stars;
    std::shared_ptr<platform::Sprite> FullStarSprite;
    std::shared_ptr<platform::Sprite> EmptyStarSprite;

protected:
    void OnEnable() override;
};

}  // namespace krovnik
