#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
template <class T>
class Fields;
class Button;
}  // namespace krovnik::platform

namespace krovnik {

// A level-select button: interactable when its level is unlocked; a click selects its level.
class LevelButton : public platform::Behaviour {
public:
    static void Describe(platform::Fields<LevelButton>& f);
    std::string LevelName;

    LevelButton();
    void SelectLevel();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    platform::Button* _btn = nullptr;
    int _level = 0;
};

}  // namespace krovnik
