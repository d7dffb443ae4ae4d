#pragma once

#include <chrono>
#include <memory>

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
template <class T>
class Fields;
class Sprite;
class SpriteRenderer;
class Image;
}  // namespace krovnik::platform

namespace krovnik {

struct MlgContent {
    static void Describe(platform::Fields<MlgContent>& f);
    std::shared_ptr<platform::Sprite> Real;
    std::shared_ptr<platform::Sprite> Fake;
};

// Shows the fake or the real picture, or hides the object, depending on whether the meme date has passed.
class MlgMasterRace : public platform::Behaviour {
public:
    static void Describe(platform::Fields<MlgMasterRace>& f);
    bool IsObjectOnly = false;
    bool IsFakeObject = false;
    MlgContent Content;
    // 2019-01-02T00:00:00Z.
    static constexpr std::chrono::sys_seconds MlgDate{
        std::chrono::sys_days{std::chrono::year{2019} / std::chrono::January / 2}};

    // Whether the current UTC time is strictly later than MlgDate; asked afresh at every call.
    static bool IsReal();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    platform::Image* _objectImage = nullptr;
    platform::SpriteRenderer* _objectSprite = nullptr;
};

}  // namespace krovnik
