#pragma once

#include "platform/core/Behaviour.h"

namespace krovnik {

// The first scene's only component: routes to the consent scene until the question has been answered, and to
// the game scene afterwards.
class loading : public platform::Behaviour {  // NOLINT(readability-identifier-naming): the scene files name it so
protected:
    void Start() override;
};

}  // namespace krovnik
