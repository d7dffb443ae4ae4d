/*
 * Polls PlayerPrefs for a damage report, at the start and on every update, and shows the panel
 * with the fitting sentence when there is one. Close hides the panel in the same way as it was
 * shown.
 */
#include "flow/ProgressNotice.h"

#include <optional>

#include "flow/FadePanel.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Text.h"

namespace krovnik {

using namespace platform;

void ProgressNotice::Describe(Fields<ProgressNotice>& f) {
    f("Panel", &ProgressNotice::Panel);
    f("Message", &ProgressNotice::Message);
}

ProgressNotice::ProgressNotice() {
    Bind("Close", &ProgressNotice::Close);
}

void ProgressNotice::Start() {
    Check();
}

// The settings open on first use, and damage can also be found by a write in the middle of a run.
void ProgressNotice::Update() {
    Check();
}

void ProgressNotice::Check() {
    std::optional<int> kept = PlayerPrefs::TakeDamageReport();
    // No report differs from a report of 0: the first shows nothing, the second shows LostText.
    if (!kept) {
        return;
    }
    if (Message != nullptr) {
        Message->Value = *kept > 0 ? KeptText : LostText;
    }
    if (Panel == nullptr) {
        return;
    }
    // A panel without a FadePanel is switched on directly, so the notice still appears.
    if (auto* fade = Panel->GetComponent<FadePanel>()) {
        fade->SetActive(true);
    } else {
        Panel->SetActive(true);
    }
}

void ProgressNotice::Close() {
    if (Panel == nullptr) {
        return;
    }
    if (auto* fade = Panel->GetComponent<FadePanel>()) {
        fade->SetActive(false);
    } else {
        Panel->SetActive(false);
    }
}

}  // namespace krovnik
