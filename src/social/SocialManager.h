#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace krovnik {

// The start view's social buttons: share, rate, and the studio's pages. The link and the account names are
// settings of the build.
class SocialManager : public platform::Behaviour {
public:
    SocialManager();
    // The share sheet's text: the game's line and the build's share link.
    static std::string ShareText();
    void OpenShare();
    void OpenRate();
    void OpenInstagram();
    void OpenFacebook();

protected:
    // The desktop shows the share sheet and the rating prompt in the game.
    void Awake() override;
};

}  // namespace krovnik
