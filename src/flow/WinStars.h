#pragma once

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "runtime/AudioUtility.h"

namespace krovnik::platform {
template <class T>
class Fields;
class Image;
class Sprite;
}  // namespace krovnik::platform

namespace krovnik {

// The win view's stars: all start empty, and the earned ones fill in one after another, `Interval` apart, each
// popping in with its sound. The sequence runs in real time and waits while an advert covers the view.
class WinStars : public platform::Behaviour {
public:
    static void Describe(platform::Fields<WinStars>& f);

    std::vector<platform::Image*> Stars;  // first, second, third
    std::shared_ptr<platform::Sprite> FullSprite;
    std::shared_ptr<platform::Sprite> EmptySprite;
    AudioClips Sounds;  // star k plays entry k (the last entry when the list is shorter)
    float FirstDelay = 0.35f;
    float Interval = 0.45f;
    float PopSeconds = 0.2f;
    float PopScale = 1.6f;

    // Starts the sequence for a win that earned `earned` stars (1 to 3).
    void Show(int earned);
    int Earned() const { return _earned; }
    // Stars filled in so far.
    int Shown() const { return _shown; }

protected:
    void Update() override;
    void OnDisable() override;

private:
    void SetStar(std::size_t index, bool full, float scale);

    int _earned = 0;
    int _shown = 0;
    float _time = -1.0f;  // < 0: no sequence running
};

}  // namespace krovnik
