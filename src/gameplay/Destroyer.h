#pragma once

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
template <class T>
class Fields;
}  // namespace krovnik::platform

namespace krovnik {

// An out-of-bounds trigger area: any bird, pig or brick that enters it is switched off at once.
class Destroyer : public platform::Behaviour {
public:
    static void Describe(platform::Fields<Destroyer>& f);
    void OnTriggerEnter2D(platform::Collider2D& other) override;
};

}  // namespace krovnik
