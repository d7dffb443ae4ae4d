#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace krovnik::platform {
template <class T>
class Fields;
class GameObject;
class Text;
}  // namespace krovnik::platform

namespace krovnik {

// Finds the level objects, holds the selected level, opens the confirmation panel, activates a level when it
// is played or retried and hides it when it ends, and reads and writes the stored progress.
class LevelManager : public platform::Behaviour {
public:
    static void Describe(platform::Fields<LevelManager>& f);
    static inline platform::Ref<LevelManager> Instance;
    static constexpr int EpisodeLevels = 28;

    platform::GameObject* LevelsRoot = nullptr;
    platform::GameObject* ConfirmationView = nullptr;
    platform::Text* ConfirmationText = nullptr;

    LevelManager();

    int CurrentLevel() const { return _currentLevel; }
    void SetCurrentLevel(int level) { _currentLevel = level; }

    // Throws std::runtime_error when no level object is named like CurrentLevel (its file is missing or was
    // refused when it loaded).
    platform::GameObject& GetCurrentLevel();
    static int EpisodeOf(int level) { return (level - 1) / EpisodeLevels + 1; }
    int GetNumberOfLevels() const { return static_cast<int>(_levels.size()); }
    // The level root objects, in hierarchy order.
    const std::vector<platform::GameObject*>& levels() const { return _levels; }
    // Open when it is the first level of its episode or the level before it in play order (the list's order)
    // was won; a number that is not in the list counts its neighbours by number. Numbers below 2 are open.
    bool IsLevelLocked(int number) const;
    // Lists `level` (a level root already under LevelsRoot, such as a player's level) in place of the listed
    // level of its name, which is destroyed, or after the others. Before the list is built it only removes
    // the other level of that name: the list will find this one.
    void PutLevel(platform::GameObject& level);
    void SelectLevel(int level, const std::string& levelName);
    void PlayLevel();
    void CloseView();
    void RetryLevel();
    void ChangeLevel();
    void Win();
    static std::string GetLevelKey(int number);
    // Stores the level as won; a count that already says so (3 from the unlocking tool or another build) stays.
    static void SaveLevel(int level);
    static int LoadLevel(int level);
    // A stored count says "won" only within 1..MaxStars: the game writes 1, the unlocking tool 3, and nothing
    // writes a negative or a larger count.
    static constexpr int MaxStars = 3;
    static bool IsWonCount(int stored) { return stored >= 1 && stored <= MaxStars; }
    static bool IsLevelWon(int level) { return IsWonCount(LoadLevel(level)); }
    // The best score of a level (0: none yet, also for a negative stored value); a score is stored only when it
    // beats the best.
    static std::string GetBestScoreKey(int number);
    static int LoadBestScore(int level);
    static bool SaveBestScore(int level, int score);
    // The most stars a win of the level earned (0: none stored), kept apart from the won flag; a win stores
    // its stars only when they beat the stored ones.
    static std::string GetStarsKey(int number);
    static int LoadStars(int level);
    static bool SaveStars(int level, int stars);
    // The stars a level shows: 0 while it is not won, else the stored ones, at least 1 (a level won before it
    // was rated, or marked won by the unlock tool, has none stored).
    static int EarnedStars(int level);

protected:
    void Awake() override;
    void Start() override;

private:
    // The level played before `number` in its episode, 0 when it opens the episode.
    int LevelBefore(int number) const;

    std::vector<platform::GameObject*> _levels;
    bool _listed = false;
    int _currentLevel = 0;
    platform::Ref<platform::GameObject> _openLevel;
};

// The level's number from an object's name ("7"), or 0 with the logged error line.
int ParseLevelName(const std::string& name);
// The same without the error line.
int LevelNumberOf(const std::string& name);

}  // namespace krovnik
