#include <emscripten.h>

#include <functional>
#include <utility>

#include "platform/services/Os.h"

// clang-format off
// Runs inside the frame that handles the tap, while the browser still counts the tap as the user's gesture,
// so popup blockers let it through. False when the browser blocked it.
EM_JS(int, krovnik_open_address, (const char* address), {
    const w = window.open(UTF8ToString(address), "_blank");
    if (!w) {
        return 0;
    }
    try {
        w.opener = null;
    } catch (e) {
    }
    return 1;
});

// 1: the browser's share sheet is showing (its answer comes to krovnik_share_closed); 0: it has none.
EM_JS(int, krovnik_share, (const char* text), {
    const t = UTF8ToString(text);
    if (navigator.share) {
        navigator.share({ text: t }).then(() => _krovnik_share_closed(1), () => _krovnik_share_closed(0));
        return 1;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(t).catch(() => {});
    }
    return 0;
});
// clang-format on

namespace krovnik::platform {

namespace {

// The browser: addresses open in a new tab, the share sheet is the browser's where it has one, and the rating
// prompt is the game's own overlay (a web page has no store rating).
class WebOs final : public OsBackend {
public:
    bool OpenAddress(const std::string& address) override { return krovnik_open_address(address.c_str()) != 0; }

    void ShowShareSheet(const ShareSheet& sheet) override {
        if (krovnik_share(sheet.text.c_str()) != 0) {
            _pendingShare = sheet.onComplete;
            return;
        }
        // No share sheet: the text went to the clipboard, and the overlay says so.
        if (OsPresenter* p = Os::presenter()) {
            p->PresentShareSheet(sheet);
        }
    }

    void ShowRatingPrompt() override {
        if (OsPresenter* p = Os::presenter()) {
            p->PresentRatingPrompt();
        }
    }

    void ShareClosed(bool shared) {
        std::function<void(bool)> done = std::move(_pendingShare);
        _pendingShare = nullptr;
        if (done) {
            done(shared);
        }
    }

private:
    std::function<void(bool)> _pendingShare;
};

WebOs& Web() {
    static WebOs web;
    return web;
}

}  // namespace

OsBackend& PlatformOsBackend() {
    return Web();
}

}  // namespace krovnik::platform

extern "C" EMSCRIPTEN_KEEPALIVE void krovnik_share_closed(int shared) {
    krovnik::platform::Web().ShareClosed(shared != 0);
}
