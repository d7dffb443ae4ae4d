#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace krovnik::platform {
class GameObject;
}

namespace krovnik {

struct Backgrounds {
    int Episode = 0;
    std::vector<platform::GameObject*> Background;
};

// Shows the open episode's background objects and hides the others when a level opens.
class BackgroundController : public platform::Behaviour {
public:
    static inline platform::Ref<BackgroundController> Instance;

    std::vector<Backgrounds> Episodes;

    void OpenLevel(int level);

protected:
    void Awake() override;
};

}  // namespace krovnik
