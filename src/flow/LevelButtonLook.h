#pragma once

#include <memory>
#include <string>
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

    // A best score as its button shows it: in full up to 999,999, above that in millions or billions, cut to a
    // tenth ("2.1B"), so that any stored score keeps to one line.
    static std::string BestText(int best);

protected:
    void OnEnable() override;
};

}  // namespace krovnik
