#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace krovnik::platform {
template <class T>
class Fields;
class GameObject;
}  // namespace krovnik::platform

namespace krovnik {

struct Backgrounds {
    static void Describe(platform::Fields<Backgrounds>& f);
    int Episode = 0;
    std::vector<platform::GameObject*> Background;
};

// Shows the open episode's background objects and hides the others when a level opens.
class BackgroundController : public platform::Behaviour {
public:
    static void Describe(platform::Fields<BackgroundController>& f);
    static inline platform::Ref<BackgroundController> Instance;

    std::vector<Backgrounds> Episodes;

    void OpenLevel(int level);

protected:
    void Awake() override;
};

}  // namespace krovnik
