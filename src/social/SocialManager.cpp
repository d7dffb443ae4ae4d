/*
 * Hands the social buttons' actions to the operating system layer: a share sheet, a rating prompt,
 * or an address built from the build's settings. The constructor binds the handlers by name. The
 * component keeps no state of its own; the settings are read at each press.
 */
#include "social/SocialManager.h"

#include "platform/core/Vector.h"
#include "platform/input/Input.h"
#include "platform/services/BuildSettings.h"
#include "platform/services/Os.h"
#include "platform/services/OsOverlay.h"

namespace krovnik {

using namespace platform;

SocialManager::SocialManager() {
    Bind("OpenShare", &SocialManager::OpenShare);
    Bind("OpenRate", &SocialManager::OpenRate);
    Bind("OpenInstagram", &SocialManager::OpenInstagram);
    Bind("OpenFacebook", &SocialManager::OpenFacebook);
}

void SocialManager::Awake() {
    OsOverlay::InstallIfNone();
}

std::string SocialManager::ShareText() {
    return "Check out 'Krovnik'\n" + BuildSettings::Current().ShareLink;
}

void SocialManager::OpenShare() {
    ShareSheet sheet;
    sheet.text = ShareText();
    // Tablets show the sheet as a popover pointing at the finger that asked for it.
    Vector3 touch = Input::mousePosition();
    // The pointer's third coordinate is dropped, since the anchor is a point on the screen.
    sheet.anchor = Vector2{touch.x, touch.y};
    Os::ShowShareSheet(std::move(sheet));
}

void SocialManager::OpenRate() {
    Os::RequestRatingPrompt();
}

void SocialManager::OpenInstagram() {
    // The custom scheme addresses the installed app rather than a web page, as the one in
    // OpenFacebook does.
    Os::OpenURL("instagram://user?username=" + BuildSettings::Current().InstagramUserName);
}

void SocialManager::OpenFacebook() {
    Os::OpenURL("fb://page/" + BuildSettings::Current().FacebookPageId);
}

}  // namespace krovnik
