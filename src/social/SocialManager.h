#pragma once

#include "platform/core/Behaviour.h"

namespace krovnik {

// The start view's social buttons: share, rate, and the studio's pages.
class SocialManager : public platform::Behaviour {
public:
    SocialManager();
    void OpenShare();
    void OpenRate();
    void OpenInstagram();
    void OpenFacebook();
};

}  // namespace krovnik
