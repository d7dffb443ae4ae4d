#pragma once

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
template <class T>
class Fields;
class GameObject;
class Text;
}  // namespace krovnik::platform

namespace krovnik {

// Tells the player, once, that the stored progress was found damaged: it shows its panel with one sentence,
// which says whether anything of it could be kept. A tap on the panel closes it.
class ProgressNotice : public platform::Behaviour {
public:
    static void Describe(platform::Fields<ProgressNotice>& f);
    static constexpr const char* KeptText =
        "Your saved progress was damaged; everything that could still be read has been kept.";
    static constexpr const char* LostText =
        "Your saved progress was damaged and could not be read; the game starts afresh.";

    platform::GameObject* Panel = nullptr;  // with a FadePanel
    platform::Text* Message = nullptr;

    ProgressNotice();
    void Close();

protected:
    void Start() override;
    void Update() override;

private:
    void Check();
};

}  // namespace krovnik
