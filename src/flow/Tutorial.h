#pragma once

#include "gameplay/Types.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace krovnik::platform {
template <class T>
class Fields;
class Canvas;
}  // namespace krovnik::platform

namespace krovnik {

// Once per device, the first launch of a tap-ability bird freezes the game under a short tutorial overlay.
class Tutorial : public platform::Behaviour {
public:
    static void Describe(platform::Fields<Tutorial>& f);
    static inline platform::Ref<Tutorial> Instance;

    platform::Canvas* Canvas = nullptr;
    float Delay = 1.0f;
    float Duration = 1.0f;

    // For the kinds with a tap ability whose flag is not 1: stores the flag, then starts MakeTutorial.
    void CheckTutorial(BirdType type);
    static bool HasPowerUp(BirdType type);
    platform::Routine MakeTutorial();

protected:
    void Awake() override;
};

}  // namespace krovnik
