#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace krovnik::platform {
template <class T>
class Fields;
class Text;
}  // namespace krovnik::platform

namespace krovnik {

// The level's score: points for every body removed with a pop-up, a bonus for every bird left unused at a
// win, counted up on the win view (once no advert covers it) beside the level's best, stored when beaten.
class ScoreKeeper : public platform::Behaviour {
public:
    static void Describe(platform::Fields<ScoreKeeper>& f);
    static inline platform::Ref<ScoreKeeper> Instance;
    // What the score pop-up shows.
    static constexpr int PointsPerBody = 500;
    static constexpr int PointsPerUnusedBird = 10000;

    platform::Text* ScoreText = nullptr;     // the running score in the game view
    platform::Text* WinScoreText = nullptr;  // counted up on the win view
    platform::Text* WinBestText = nullptr;
    platform::Text* LoseScoreText = nullptr;  // the lose view: what the level scored, and its best
    platform::Text* LoseBestText = nullptr;
    float CountUpSeconds = 1.2f;  // real time, so a slowed game does not slow it

    static int Total(int points, int unusedBirds) { return points + unusedBirds * PointsPerUnusedBird; }
    // "12,500"
    static std::string Format(int score);

    int Points() const { return _points; }
    void ResetScore();
    void AddPoints(int points);
    // Ends the level won: adds the bonus, stores the best, and starts the count-up. Returns the total.
    int FinishLevel(int level, int unusedBirds);
    // Ends the level lost: the lose view shows the points scored and the level's best (nothing is stored).
    void LoseLevel(int level);

protected:
    void Awake() override;
    void Update() override;

private:
    void ShowRunningScore();
    void ShowCountUp(int shown);

    int _points = 0;
    int _countFrom = 0;
    int _countTo = 0;
    float _countTime = -1.0f;  // < 0: no count-up running
};

}  // namespace krovnik
