#pragma once

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
template <class T>
class Fields;
}

namespace krovnik {

// On each level's root object: the level's bird roster and the scores that earn its second and third star.
class Level : public platform::Behaviour {
public:
    static void Describe(platform::Fields<Level>& f);
    // Most birds of one kind a level gives.
    static constexpr int MaxCount = 99;
    static constexpr int MaxStars = 3;

    // One count per bird kind; the kinds' table names the field that level files give it.
    int Boyars = 0;
    int Ladas = 0;
    int Nukes = 0;
    int Soviets = 0;
    int Polands = 0;
    // 0 and 0: the level is not rated, and every win earns one star.
    int TwoStarScore = 0;
    int ThreeStarScore = 0;

    // The stars a win with `score` earns: 1 for any win, 2 from TwoStarScore, 3 from ThreeStarScore.
    int StarsFor(int score) const;

    int LevelId() const { return _levelId; }

protected:
    void Awake() override;

private:
    int _levelId = 0;
};

}  // namespace krovnik
