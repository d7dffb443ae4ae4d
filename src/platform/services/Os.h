#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Vector.h"

namespace krovnik::platform {

// A share sheet as the game fills it.
struct ShareSheet {
    std::string text;
    // Where a popover sheet points (tablets): the last touch, in screen pixels.
    std::optional<Vector2> anchor;
    // Called once when the sheet closes, with whether something was shared; may be empty.
    std::function<void(bool shared)> onComplete;
};

// Shows the share sheet and the rating prompt inside the game (the desktop has neither). The UI installs one;
// a presenter uninstalls itself when destroyed.
class OsPresenter {
public:
    virtual ~OsPresenter();
    virtual void PresentShareSheet(const ShareSheet& sheet) = 0;
    virtual void PresentRatingPrompt() = 0;
};

// What carries the operating system's side out. The desktop backend starts `xdg-open` and uses the presenter;
// tests install a RecordingOs.
class OsBackend {
public:
    virtual ~OsBackend() = default;
    // `address` has passed Os's checks. False when it could not be handed over.
    virtual bool OpenAddress(const std::string& address) = 0;
    virtual void ShowShareSheet(const ShareSheet& sheet) = 0;
    virtual void ShowRatingPrompt() = 0;
    // The text on the clipboard; empty where there is none or it cannot be read.
    virtual std::string ClipboardText() { return {}; }
};

// The backend of the platform the game was built for (the desktop's, or the browser's).
OsBackend& PlatformOsBackend();

// The operating system's services for the game. Every request is logged; a refused one is logged as an error
// and nothing reaches the backend.
class Os {
public:
    // The store of the promoted games (the game runs as an Android title).
    static constexpr std::string_view kStorePagePrefix = "https://play.google.com/store/apps/details?id=";

    // Opens a web address or one of the game's deep links (http, https, instagram, fb). Other schemes,
    // control characters or spaces are refused. True when handed to the backend successfully.
    static bool OpenURL(std::string_view address);
    // Opens the store page of an application, e.g. "com.studio.game"; anything else is refused.
    static bool OpenStorePage(std::string_view applicationId);
    // On the desktop: copies the text to the clipboard (where a video subsystem runs) and asks the presenter.
    static void ShowShareSheet(ShareSheet sheet);
    // Asks the rating facility for its prompt now.
    static void RequestRatingPrompt();
    // What the player copied (outside input: the caller checks it); empty where nothing can be read.
    static std::string ClipboardText();

    static bool IsAllowedAddress(std::string_view address);
    // Two or more dot-separated parts, each a letter followed by letters, digits or underscores.
    static bool IsApplicationId(std::string_view applicationId);

    // nullptr restores the desktop backend. The caller keeps the backend alive while installed.
    static void SetBackend(OsBackend* backend);
    static OsBackend& backend();
    static void SetPresenter(OsPresenter* presenter);
    static OsPresenter* presenter();
};

}  // namespace krovnik::platform
