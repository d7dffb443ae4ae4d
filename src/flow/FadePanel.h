#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
class Animation;
}

namespace krovnik {

// Shows and hides a UI panel with a show clip and a hide clip, stepped on real time so that panels animate
// while the game is frozen.
class FadePanel : public platform::Behaviour {
public:
    std::string HideAnimName = "HidePopup";
    std::string ShowAnimName = "ShowPopup";

    void SetActive(bool active);

protected:
    void Awake() override;
    void Update() override;

private:
    platform::Animation* _animation = nullptr;
    std::string _currentClip;
};

}  // namespace krovnik
