#pragma once

#include "platform/core/Behaviour.h"

namespace krovnik {

// An out-of-bounds trigger area: any bird, pig or brick that enters it is switched off at once.
class Destroyer : public platform::Behaviour {
public:
    void OnTriggerEnter2D(platform::Collider2D& other) override;
};

}  // namespace krovnik
