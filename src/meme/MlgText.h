#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/Ref.h"

namespace krovnik::platform {
template <class T>
class Fields;
class GameObject;
struct Material;
class Transform;
}  // namespace krovnik::platform

namespace krovnik {

struct MlgTexts {
    static void Describe(platform::Fields<MlgTexts>& f);
    std::vector<std::string> DestroyTarget;
    std::vector<std::string> StartGame;

    static MlgTexts Defaults();
};

// Throws short captions onto the screen at random spots and tilts, never the same twice in a row.
class MlgText : public platform::Behaviour {
public:
    static void Describe(platform::Fields<MlgText>& f);
    static inline platform::Ref<MlgText> Instance;

    MlgTexts Texts = MlgTexts::Defaults();
    platform::Color FontColor{0, 0, 0, 1};
    std::shared_ptr<platform::Material> FontMaterial;
    platform::Transform* ParentCanvas = nullptr;
    float TextTime = 1.75f;
    float MaxRotation = 30.0f;
    float X = 60.0f;
    float Y = 250.0f;
    // The caption colour runs through these colours in turn, one cycle every ColorCycleSeconds of real time
    // (empty: FontColor stays as set).
    std::vector<platform::Color> ColorCycle;
    float ColorCycleSeconds = 1.6f;

    // A caption other than the last one shown (from either list); the first one when there is no other.
    std::string GetRandomText(const std::vector<std::string>& texts);
    void ShowMlgText(const std::string& sampleText);
    void ShowMlgText(const std::vector<std::string>& text);
    platform::Routine RemoveText(platform::GameObject* text);

protected:
    void Awake() override;
    void Update() override;

private:
    std::string _lastShownText;
    bool _hasLastShownText = false;
};

}  // namespace krovnik
