#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
template <class T>
class Fields;
class Animation;
}  // namespace krovnik::platform

namespace krovnik {

// Shows and hides a UI panel with a show clip and a hide clip, stepped on real time so that panels animate
// while the game is frozen.
class FadePanel : public platform::Behaviour {
public:
    static void Describe(platform::Fields<FadePanel>& f);
    std::string HideAnimName = "HidePopup";
    std::string ShowAnimName = "ShowPopup";

    // Shows (show clip) or hides (hide clip, then inactive). A request for the state the panel is in does
    // nothing, except that showing during the hide clip turns the panel round.
    void SetActive(bool active);
    // Active and not on its way out.
    bool IsShown() const;

protected:
    void Awake() override;
    void Update() override;

private:
    platform::Animation* _animation = nullptr;
    std::string _currentClip;
};

}  // namespace krovnik
