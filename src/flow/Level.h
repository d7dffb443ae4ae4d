#pragma once

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
template <class T>
class Fields;
}

namespace krovnik {

// On each level's root object: the level's bird roster.
class Level : public platform::Behaviour {
public:
    static void Describe(platform::Fields<Level>& f);
    // Most birds of one kind a level gives.
    static constexpr int MaxCount = 99;

    // One count per bird kind; the kinds' table names the field that level files give it.
    int Boyars = 0;
    int Ladas = 0;
    int Nukes = 0;
    int Soviets = 0;
    int Polands = 0;

    int LevelId() const { return _levelId; }

protected:
    void Awake() override;

private:
    int _levelId = 0;
};

}  // namespace krovnik
