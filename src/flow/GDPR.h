#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
template <class T>
class Fields;
class Image;
class Text;
}  // namespace krovnik::platform

namespace krovnik {

// The consent scene: asks once whether advertising may be personalised and stores the answer in
// "result_gdpr" (answered) and "result_gdpr_sdk" (1: agreed). The text names the build's ad network.
class GDPR : public platform::Behaviour {
public:
    static void Describe(platform::Fields<GDPR>& f);
    platform::Image* mainPanel = nullptr;
    platform::Image* yesPanel = nullptr;
    platform::Image* noPanel = nullptr;
    platform::Text* mainText = nullptr;
    std::string mainString;        // set in Awake
    std::string PrivacyPolicyUrl;  // the build's setting, taken in Awake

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
