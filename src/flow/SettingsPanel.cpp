/*
 * Keeps volumes as whole percents in PlayerPrefs and turns them into 0 to 1 for the sliders and
 * the audio groups. Waking applies the stored values and then wires the sliders, whose callbacks
 * carry later changes to the listener and back to storage.
 */
#include "flow/SettingsPanel.h"

#include <algorithm>
#include <cmath>

#include "flow/FadePanel.h"
#include "platform/audio/AudioListener.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Slider.h"

namespace krovnik {

using namespace platform;

namespace {

constexpr int FullPercent = 100;

// Values out of range are pulled in: a stored 250 reads as 100, a negative one as 0.
int StoredPercent(std::string_view key) {
    return std::clamp(PlayerPrefs::GetInt(key, FullPercent), 0, FullPercent);
}

// Live while the slider moves; stored once, when the pointer comes up.
void Wire(Slider* slider, AudioGroup group, std::string_view key) {
    if (slider == nullptr) {
        return;
    }
    slider->MinValue = 0.0f;
    slider->MaxValue = 1.0f;
    // Set silently, so that showing the stored value does not count as a move by the player.
    slider->SetValueWithoutNotify(static_cast<float>(StoredPercent(key)) / FullPercent);
    slider->ValueChanged = [group](float v) { AudioListener::SetGroupVolume(group, v); };
    // The key is captured as a view, not a copy, so its text must outlive the slider; the
    // constants passed in Awake do.
    slider->ValueCommitted = [group, key](float v) {
        AudioListener::SetGroupVolume(group, v);
        // Rounded to the nearest percent: 0.678 is stored as 68, where a plain cast would give 67.
        PlayerPrefs::SetInt(key, static_cast<int>(std::lround(v * FullPercent)));
    };
}

}  // namespace

void SettingsPanel::Describe(Fields<SettingsPanel>& f) {
    f("View", &SettingsPanel::View);
    f("MusicSlider", &SettingsPanel::MusicSlider);
    f("SoundSlider", &SettingsPanel::SoundSlider);
}

SettingsPanel::SettingsPanel() {
    Bind("Open", &SettingsPanel::Open);
    Bind("Close", &SettingsPanel::Close);
}

void SettingsPanel::ApplyStoredVolumes() {
    AudioListener::SetGroupVolume(AudioGroup::Music, static_cast<float>(StoredPercent(MusicVolumeKey)) / FullPercent);
    AudioListener::SetGroupVolume(AudioGroup::Sound, static_cast<float>(StoredPercent(SoundVolumeKey)) / FullPercent);
}

void SettingsPanel::Awake() {
    Instance = this;
    // Done apart from the wiring, because Wire returns early without a slider and never sets the
    // volume itself.
    ApplyStoredVolumes();
    Wire(MusicSlider, AudioGroup::Music, MusicVolumeKey);
    Wire(SoundSlider, AudioGroup::Sound, SoundVolumeKey);
}

namespace {
void ShowView(GameObject* view, bool show) {
    if (view == nullptr) {
        return;
    }
    // A view with a FadePanel is shown and hidden through it; one without is switched directly.
    if (auto* panel = view->GetComponent<FadePanel>()) {
        panel->SetActive(show);
    } else {
        view->SetActive(show);
    }
}
}  // namespace

void SettingsPanel::Open() {
    ShowView(View, true);
}

void SettingsPanel::Close() {
    ShowView(View, false);
}

}  // namespace krovnik
