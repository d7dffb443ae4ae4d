#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
class Image;
class Text;
}  // namespace krovnik::platform

namespace krovnik {

// The consent scene: asks once whether advertising may be personalised and stores the answer.
class GDPR : public platform::Behaviour {
public:
    platform::Image* mainPanel = nullptr;
    platform::Image* yesPanel = nullptr;
    platform::Image* noPanel = nullptr;
    platform::Text* mainText = nullptr;
    std::string mainString;
    std::string PrivacyPolicyUrl;

    GDPR();
    void onYesClick();
    void onNoClick();
    void onPLClick();
    void onCloseClick();

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace krovnik
