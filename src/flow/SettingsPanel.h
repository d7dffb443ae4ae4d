#pragma once

#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace krovnik::platform {
template <class T>
class Fields;
class Slider;
class GameObject;
}  // namespace krovnik::platform

namespace krovnik {

// The player's music and sound volumes: two sliders on a panel opened from the start and pause views,
// stored as whole percents and applied to the listener's music and sound groups, under the global volume
// that adverts mute. It sits on an object that is always active, so the stored volumes apply from the start;
// View is the panel (with a FadePanel) that holds the sliders.
class SettingsPanel : public platform::Behaviour {
public:
    static void Describe(platform::Fields<SettingsPanel>& f);
    static inline platform::Ref<SettingsPanel> Instance;
    static constexpr std::string_view MusicVolumeKey = "Settings.MusicVolume";
    static constexpr std::string_view SoundVolumeKey = "Settings.SoundVolume";

    platform::GameObject* View = nullptr;
    platform::Slider* MusicSlider = nullptr;
    platform::Slider* SoundSlider = nullptr;

    SettingsPanel();

    // The stored volumes (0 to 100, 100 when never set) onto the listener.
    static void ApplyStoredVolumes();
    void Open();
    void Close();

protected:
    void Awake() override;
};

}  // namespace krovnik
