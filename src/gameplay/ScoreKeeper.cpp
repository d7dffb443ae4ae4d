/*
 * Keeps the running score in _points and writes it to whichever text fields are set. ResetScore
 * opens a level, AddPoints follows during play, and FinishLevel or LoseLevel closes it.
 * FinishLevel only sets up the count-up through _countFrom, _countTo and _countTime; Update then
 * advances it frame by frame until it switches itself off.
 */
#include "gameplay/ScoreKeeper.h"

#include <algorithm>
#include <limits>

#include "flow/LevelManager.h"
#include "platform/content/Fields.h"
#include "platform/core/Time.h"
#include "platform/services/AdSdk.h"
#include "platform/ui/Text.h"
#include "runtime/Decimal.h"
#include "runtime/Utilities.h"

namespace krovnik {

using namespace platform;

void ScoreKeeper::Describe(Fields<ScoreKeeper>& f) {
    f("ScoreText", &ScoreKeeper::ScoreText);
    f("WinScoreText", &ScoreKeeper::WinScoreText);
    f("WinBestText", &ScoreKeeper::WinBestText);
    f("LoseScoreText", &ScoreKeeper::LoseScoreText);
    f("LoseBestText", &ScoreKeeper::LoseBestText);
    f("CountUpSeconds", &ScoreKeeper::CountUpSeconds);
}

std::string ScoreKeeper::Format(int score) {
    return Decimal(score).ToString(Utilities::NumberCommaFormat);
}

void ScoreKeeper::Awake() {
    Instance = this;
    ShowRunningScore();
}

void ScoreKeeper::ResetScore() {
    _points = 0;
    _countTime = -1.0f;
    ShowRunningScore();
}

void ScoreKeeper::AddPoints(int points) {
    // Saturates: a score is shown and stored as an int.
    _points = points > 0 && _points > std::numeric_limits<int>::max() - points ? std::numeric_limits<int>::max()
                                                                               : _points + points;
    ShowRunningScore();
}

int ScoreKeeper::FinishLevel(int level, int unusedBirds) {
    // Caps the birds so that the total fits an int, and turns a negative count into 0. With 12,500
    // points and 2 birds left the total is 32,500.
    const int bonusBirds =
        std::clamp(unusedBirds, 0, (std::numeric_limits<int>::max() - _points) / PointsPerUnusedBird);
    const int total = Total(_points, bonusBirds);
    // Read before saving, so that the label can show the standing best when this total does not
    // beat it.
    const int best = LevelManager::LoadBestScore(level);
    const bool newBest = LevelManager::SaveBestScore(level, total);
    if (WinBestText != nullptr) {
        WinBestText->Value = newBest ? "NEW BEST!" : "BEST " + Format(best);
    }
    _countFrom = _points;
    _countTo = total;
    _countTime = 0.0f;
    // Shows the starting value at once; Update may be held back by an advert.
    ShowCountUp(_countFrom);
    return total;
}

void ScoreKeeper::LoseLevel(int level) {
    // Stops a count-up that may still be running from an earlier win.
    _countTime = -1.0f;
    if (LoseScoreText != nullptr) {
        LoseScoreText->Value = "SCORE " + Format(_points);
    }
    if (LoseBestText != nullptr) {
        const int best = LevelManager::LoadBestScore(level);
        LoseBestText->Value = best > 0 ? "BEST " + Format(best) : "";
    }
}

void ScoreKeeper::Update() {
    // Counted up where the player sees it: not under the advert that follows a level.
    if (_countTime < 0.0f || AdSdk::isShowing()) {
        return;
    }
    _countTime += Time::unscaledDeltaTime();
    // A duration of 0 or less jumps straight to the end instead of dividing by zero.
    const float t = CountUpSeconds > 0.0f ? std::min(1.0f, _countTime / CountUpSeconds) : 1.0f;
    // From 12,500 to 32,500, half the time shows 22,500. The product is taken in double because a
    // float cannot hold every large int; at t = 1 it lands exactly on _countTo.
    ShowCountUp(_countFrom + static_cast<int>(static_cast<double>(_countTo - _countFrom) * t));
    if (t >= 1.0f) {
        _countTime = -1.0f;
    }
}

void ScoreKeeper::ShowRunningScore() {
    if (ScoreText != nullptr) {
        ScoreText->Value = Format(_points);
    }
}

void ScoreKeeper::ShowCountUp(int shown) {
    if (WinScoreText != nullptr) {
        WinScoreText->Value = "SCORE " + Format(shown);
    }
}

}  // namespace krovnik
