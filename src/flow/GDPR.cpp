/*
 * Runs the consent screen, from building its text to leaving for the game scene. Awake fills the
 * network name into the text and takes the policy address from the build settings, then Start
 * writes the result to the label. The yes and no handlers store the answer and swap the main panel
 * for the matching reply panel, and the close handler loads the next scene.
 */
#include "flow/GDPR.h"

#include <string_view>

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/services/BuildSettings.h"
#include "platform/services/Os.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace krovnik {

using namespace platform;

namespace {

// Begins with a space because Start puts the game's name directly in front of it.
constexpr std::string_view kConsentText =
    " personalizes your advertising experience using {Network}. {Network} and its partners may collect and "
    "process personal data such as device identifiers, location data, and other demographic and interest data to "
    "provide advertising experience tailored to you. By consenting to this improved ad experience, you'll see ads "
    "that {Network} and its partners believe are more relevant to you. Learn more. By agreeing, you confirm that "
    "you are over the age of 16 and would like a personalized ad experience.";

// Copies the text piece by piece, putting the network name in place of each placeholder. For "a
// {Network} b" and "X", the match at 2 copies "a " and "X", the search resumes at 2 + 9 = 11, and
// the tail gives "a X b". The name itself is not searched, so a placeholder inside it would stay.
std::string WithNetwork(std::string_view text, const std::string& network) {
    constexpr std::string_view placeholder = "{Network}";
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(placeholder); at != std::string_view::npos; at = text.find(placeholder, from)) {
        out.append(text.substr(from, at - from));
        out.append(network);
        from = at + placeholder.size();
    }
    out.append(text.substr(from));
    return out;
}

// An unassigned panel is logged and skipped, so the other half of a swap still happens.
void ShowPanel(Image* panel, bool show, const char* field) {
    if (panel == nullptr) {
        Log::Error(std::string("GDPR: ") + field + " is not assigned");
        return;
    }
    panel->gameObject().SetActive(show);
}

}  // namespace

void GDPR::Describe(Fields<GDPR>& f) {
    f("mainPanel", &GDPR::mainPanel);
    f("yesPanel", &GDPR::yesPanel);
    f("noPanel", &GDPR::noPanel);
    f("mainText", &GDPR::mainText);
}

GDPR::GDPR() {
    Bind("onYesClick", &GDPR::onYesClick);
    Bind("onNoClick", &GDPR::onNoClick);
    Bind("onPLClick", &GDPR::onPLClick);
    Bind("onCloseClick", &GDPR::onCloseClick);
}

void GDPR::Awake() {
    const BuildSettings& settings = BuildSettings::Current();
    mainString = WithNetwork(kConsentText, settings.AdNetworkName);
    PrivacyPolicyUrl = settings.PrivacyPolicyUrl;
}

void GDPR::Start() {
    if (mainText == nullptr) {
        Log::Error("GDPR: mainText is not assigned");
        return;
    }
    mainText->Value = "Krovnik" + mainString;
}

void GDPR::onYesClick() {
    PlayerPrefs::SetInt("result_gdpr", 1);
    PlayerPrefs::SetInt("result_gdpr_sdk", 1);
    ShowPanel(mainPanel, false, "mainPanel");
    ShowPanel(yesPanel, true, "yesPanel");
}

// Refusing also sets "result_gdpr" to 1, since that key records that an answer was given; only the
// second key differs from onYesClick.
void GDPR::onNoClick() {
    PlayerPrefs::SetInt("result_gdpr", 1);
    PlayerPrefs::SetInt("result_gdpr_sdk", 0);
    ShowPanel(mainPanel, false, "mainPanel");
    ShowPanel(noPanel, true, "noPanel");
}

void GDPR::onPLClick() {
    Os::OpenURL(PrivacyPolicyUrl);
}

// Stores nothing itself; the answer is already written by the yes or no handler.
void GDPR::onCloseClick() {
    SceneManager::LoadScene("Game");
}

}  // namespace krovnik
