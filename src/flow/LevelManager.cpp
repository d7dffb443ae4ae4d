/*
 * Keeps the list of level objects, opens and hides the level in play, and stores each level's
 * progress in PlayerPrefs. Start fills the list from the grandchildren of LevelsRoot, and lookups
 * and play order then work from that list and the objects' names. SelectLevel remembers a number
 * and shows the panel, PlayLevel closes the panel and goes on to RetryLevel, and ChangeLevel hides
 * what RetryLevel opened. The selected number and the opened object are held apart, because the
 * selection can move on while a level is open. The progress functions are static and need no
 * instance.
 */
#include "flow/LevelManager.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "flow/FadePanel.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics2D.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Text.h"

namespace krovnik {

using namespace platform;

namespace {

void ShowPanel(GameObject* view, bool active) {
    FadePanel* panel = view != nullptr ? view->GetComponent<FadePanel>() : nullptr;
    if (panel == nullptr) {
        Log::Error("LevelManager: ConfirmationView has no FadePanel");
        return;
    }
    panel->SetActive(active);
}

// The whole name must be a number that fits an int: "7" passes, while "7a", " 7", "+7" and an
// empty name fail. On "7a" the value has already been set to 7, so callers must go by the result.
bool ReadLevelNumber(const std::string& name, int& value) {
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, value);
    return !name.empty() && ec == std::errc{} && ptr == end;
}

}  // namespace

int LevelNumberOf(const std::string& name) {
    int value = 0;
    return ReadLevelNumber(name, value) ? value : 0;
}

int ParseLevelName(const std::string& name) {
    int value = 0;
    if (!ReadLevelNumber(name, value)) {
        Log::Error("Object " + name + " is not correct level name");
        return 0;
    }
    return value;
}

LevelManager::LevelManager() {
    Bind("PlayLevel", &LevelManager::PlayLevel);
    Bind("CloseView", &LevelManager::CloseView);
}

void LevelManager::Awake() {
    Instance = this;
}

void LevelManager::Start() {
    if (LevelsRoot == nullptr) {
        Log::Error("LevelManager: LevelsRoot is not assigned");
        return;
    }
    // The direct children of LevelsRoot are only groups; a level placed right under the root would
    // have its own children listed instead.
    for (Transform* group : LevelsRoot->transform().children()) {
        for (Transform* level : group->children()) {
            _levels.push_back(&level->gameObject());
        }
    }
    _listed = true;
}

void LevelManager::PutLevel(GameObject& level) {
    if (LevelsRoot == nullptr) {
        return;
    }
    // Collected first and destroyed afterwards, so that the hierarchy does not change while it is
    // being walked.
    std::vector<GameObject*> others;
    for (Transform* group : LevelsRoot->transform().children()) {
        for (Transform* t : group->children()) {
            if (&t->gameObject() != &level && t->gameObject().name() == level.name()) {
                others.push_back(&t->gameObject());
            }
        }
    }
    auto listed = std::find(_levels.begin(), _levels.end(), &level) != _levels.end();
    for (GameObject* other : others) {
        // The first listed namesake hands its place to the new level, which keeps the play order;
        // further ones are erased, so that the new level stands in the list once.
        if (auto at = std::find(_levels.begin(), _levels.end(), other); at != _levels.end()) {
            if (listed) {
                _levels.erase(at);
            } else {
                *at = &level;
                listed = true;
            }
        }
        // Forgotten before the object is destroyed, so that ChangeLevel does not reach for a level
        // that is gone.
        if (_openLevel.get() == other) {
            _openLevel = nullptr;
        }
        Object::DestroyImmediate(other);
    }
    // Nothing is added before Start has built the list, since Start would then list the level a
    // second time.
    if (_listed && !listed) {
        _levels.push_back(&level);
    }
}

GameObject& LevelManager::GetCurrentLevel() {
    // Names are compared as text here: level 7 is found under "7" but not under "007", although
    // LevelNumberOf reads both as 7.
    const std::string name = std::to_string(_currentLevel);
    for (GameObject* level : _levels) {
        if (level->name() == name) {
            return *level;
        }
    }
    throw std::runtime_error("there is no level " + name + " (no level file of that number was loaded)");
}

int LevelManager::LevelBefore(int number) const {
    int before = 0;
    for (GameObject* object : _levels) {
        // Level roots are inactive, so their Level components have not woken to read the name.
        const int id = LevelNumberOf(object->name());
        if (id == number) {
            // With 1, 2 and 4 listed, the level before 4 is 2, so a gap in the numbers does not
            // block play. For 29 listed after 28 the result is 0, since 28 belongs to episode 1
            // and 29 to episode 2.
            return before > 0 && EpisodeOf(before) == EpisodeOf(number) ? before : 0;
        }
        before = id;
    }
    // Reached when the number is not listed: 30 gives 29, while 29 gives 0, because 28 % 28 is 0
    // and it opens its episode.
    return (number - 1) % EpisodeLevels == 0 ? 0 : number - 1;
}

bool LevelManager::IsLevelLocked(int number) const {
    if (number < 2) {
        return false;
    }
    const int before = LevelBefore(number);
    return before > 0 && !IsLevelWon(before);
}

void LevelManager::SelectLevel(int level, const std::string& levelName) {
    _currentLevel = level;
    ShowPanel(ConfirmationView, true);
    if (ConfirmationText != nullptr) {
        ConfirmationText->Value = "PLAY LEVEL " + levelName;
    }
}

void LevelManager::CloseView() {
    ShowPanel(ConfirmationView, false);
}

void LevelManager::PlayLevel() {
    // Presses on the panel's button while it hides (a double tap) open nothing more.
    FadePanel* panel = ConfirmationView != nullptr ? ConfirmationView->GetComponent<FadePanel>() : nullptr;
    // A missing panel does not stop the level from opening; CloseView then only logs the error.
    if (panel != nullptr && !panel->IsShown()) {
        return;
    }
    CloseView();
    RetryLevel();
}

void LevelManager::RetryLevel() {
    // Found first, so that a level that is not there opens nothing. The turn loop starts while the level is
    // still inactive: it only reads the roster.
    GameObject& level = GetCurrentLevel();
    GameController::Instance->OpenLevel();
    level.SetActive(true);
    _openLevel = &level;
    // Collected first, then activated: bodies destroyed last time and designer-hidden objects all come back,
    // each resetting itself as it is enabled.
    std::vector<Transform*> all;
    level.GetComponentsInChildren<Transform>(all, true);
    for (Transform* t : all) {
        t->gameObject().SetActive(true);
    }
}

void LevelManager::ChangeLevel() {
    // The level that was opened, even if another has been selected since.
    if (GameObject* level = _openLevel.get()) {
        level->SetActive(false);
        Physics2D::ReleaseInactiveBodies(*level);
    }
    _openLevel = nullptr;
}

void LevelManager::Win() {
    SaveLevel(_currentLevel);
}

namespace {
// "Level.{0:000}.": at least three digits, a minus sign in front of them.
std::string LevelKeyPrefix(int number) {
    // Widened before the sign is removed, because the magnitude of the lowest int does not fit an
    // int.
    const long long magnitude = std::llabs(static_cast<long long>(number));
    std::string digits = std::to_string(magnitude);
    // Level 7 gives "Level.007." and -7 gives "Level.-007.", while 1234 keeps its four digits.
    // Stored progress is found by these exact keys, so a change to the format would lose sight of
    // it.
    if (digits.size() < 3) {
        digits.insert(0, 3 - digits.size(), '0');
    }
    return std::string("Level.") + (number < 0 ? "-" : "") + digits + ".";
}
}  // namespace

std::string LevelManager::GetLevelKey(int number) {
    return LevelKeyPrefix(number) + "StarsCount";
}

std::string LevelManager::GetBestScoreKey(int number) {
    return LevelKeyPrefix(number) + "BestScore";
}

void LevelManager::SaveLevel(int level) {
    // Stored counts from 1 to 3 are left alone; any other value, such as 0, -1 or 5, is replaced
    // by 1.
    if (!IsLevelWon(level)) {
        PlayerPrefs::SetInt(GetLevelKey(level), 1);
    }
}

int LevelManager::LoadLevel(int level) {
    return PlayerPrefs::GetInt(GetLevelKey(level), 0);
}

int LevelManager::LoadBestScore(int level) {
    return std::max(0, PlayerPrefs::GetInt(GetBestScoreKey(level), 0));
}

bool LevelManager::SaveBestScore(int level, int score) {
    // An equal score is no new best, and since the loaded best is at least 0, a score of 0 or less
    // is not stored. The result tells the caller whether a new best was written.
    if (score <= LoadBestScore(level)) {
        return false;
    }
    PlayerPrefs::SetInt(GetBestScoreKey(level), score);
    return true;
}

std::string LevelManager::GetStarsKey(int number) {
    return LevelKeyPrefix(number) + "Stars";
}

int LevelManager::LoadStars(int level) {
    // A stored value out of 0..3 (an edited or damaged file) shows as the nearest the game can earn.
    return std::clamp(PlayerPrefs::GetInt(GetStarsKey(level), 0), 0, Level::MaxStars);
}

bool LevelManager::SaveStars(int level, int stars) {
    // Clamped before the comparison, so that 5 counts as 3 and does not pass for an improvement on
    // a stored 3.
    stars = std::clamp(stars, 0, Level::MaxStars);
    if (stars <= LoadStars(level)) {
        return false;
    }
    PlayerPrefs::SetInt(GetStarsKey(level), stars);
    return true;
}

int LevelManager::EarnedStars(int level) {
    return LoadLevel(level) != 0 ? std::max(1, LoadStars(level)) : 0;
}

void LevelManager::Describe(platform::Fields<LevelManager>& f) {
    f("LevelsRoot", &LevelManager::LevelsRoot);
    f("ConfirmationView", &LevelManager::ConfirmationView);
    f("ConfirmationText", &LevelManager::ConfirmationText);
}

}  // namespace krovnik
