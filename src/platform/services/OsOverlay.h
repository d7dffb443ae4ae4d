#pragma once

#include <functional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/services/Os.h"

namespace krovnik::platform {

class GameObject;
class Text;

// The desktop's share sheet and rating prompt: a modal panel over the game (its own canvas, under the adverts'),
// with a close button; the game behind it gets no press while it shows. It lives in an object that survives
// scene loads. A new sheet or prompt replaces the one showing. Closing reports "not shared" to the sheet's
// completion handler: the desktop has nowhere to share to (the text is put on the clipboard).
class OsOverlay final : public OsPresenter {
public:
    void PresentShareSheet(const ShareSheet& sheet) override;
    void PresentRatingPrompt() override;

    bool isShowing() const { return static_cast<bool>(_view); }
    // The title and text on show; empty when nothing shows.
    std::string title() const;
    std::string text() const;
    void Close();

    // The game's overlay, installed as Os's presenter unless another one is.
    static OsOverlay& InstallIfNone();

private:
    void Show(const std::string& title, const std::string& body, const std::string& closeLabel);

    Ref<GameObject> _view;
    Ref<Text> _title;
    Ref<Text> _body;
    std::function<void(bool)> _onComplete;
};

}  // namespace krovnik::platform
