#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Vector.h"

namespace krovnik::platform {
class Application;
class GameObject;
}  // namespace krovnik::platform

namespace krovnik {

// Plays levels headless as a player would: presses on the seated bird, drags, releases, and taps in flight,
// all through the input layer. Each shot is chosen by trying pulls in simulation: the process forks, the copy
// plays one candidate to the end of the turn and reports how it went, and the best candidate is then played
// for real. Simulations are exact, because the game is deterministic from its state and its input.
//
// The campaign (no level given) starts where the game starts and taps its way through the real buttons: the
// consent screen, the start view's episode cards, the map's level buttons, the confirmation panel, the
// advert's close button and the result's next button. One level (--level) is opened through game commands.
//
// A lost level is tried again through the result view's Retry button, with other pulls, up to `tries` times.
// The first line of the output is "seed S". Each level's result line is printed once a win is stored:
// "level N: Won|Lost birds=USED/GIVEN pigs_left=K game_time=SECONDS first_hits=H/S difficulty=D score=P
// tries=T", all of its last try, where H of the S pulls sampled for the level's first bird hit at least one pig,
// and D = (1 - H/S) + USED - 1 (a level that takes more birds, or whose first bird is harder to land, is
// harder). A level of the campaign that the menus do not lead to is "level N: Skipped (WHY)", and the campaign
// ends with "campaign: W won, L lost, S skipped, seed S, T s" (wall time). Notes on the way go to stderr.
class AutoPlayer {
public:
    static constexpr int kDefaultTries = 5;

    struct Options {
        std::optional<int> level;   // one level; else every level in order
        int jobs = 0;               // simulations at once; 0: one per CPU this process may run on
        int tries = kDefaultTries;  // tries of a level before it counts as lost
        int missTries = 0;          // tries of each level in which the worst pull is thrown (to test retries)
    };

    // What one shot is: where the pointer lets go, and when the player taps in flight (-1: never).
    struct Shot {
        platform::Vector2 pull;  // from the middle of the bands, in world units
        int tapFrame = -1;       // frames after the release
    };
    // How a shot went, compared lexicographically (less is better).
    struct Outcome {
        int pigsLeft = 0;
        float pigHealth = 0.0f;
        int bricksLeft = 0;
        bool operator<(const Outcome& o) const;
    };

    AutoPlayer(platform::Application& app, Options options);
    // Plays and prints one line per level; the exit status (0 all won, 1 a level lost, 2 a level missing).
    // With the application's frame limit it stops where the game stands when the limit is reached.
    int Run();
    // The CPUs that this process may run on.
    static int AvailableCpus();

    // Plays level `level` of the game scene that is already loaded, its first frame not yet run (so that a
    // caller may put a level of its own in place first); prints its line; the exit status as Run's.
    int PlayLoaded(int level);
    // What the last printed line said.
    struct Result {
        bool won = false;
        int used = 0;
        int given = 0;
        double difficulty = 0.0;
        int score = 0;
    };
    const std::optional<Result>& lastResult() const { return _lastResult; }

private:
    int PlayCampaign();
    int PlayOne(int level);
    // Taps through the menus, from wherever they stand, until level `level` is open; else false and why.
    bool Reach(int level, std::string& why);
    // The button that a player heading for `level` presses on the screen as it stands; null while the screen
    // changes, or with `why` set when the way is barred.
    platform::GameObject* NextButton(int level, std::string& why) const;
    // Taps the middle of the button once it stands still and takes the pointer; false when it does not yet.
    bool Tap(platform::GameObject& button);
    // How one try of a level went.
    struct Try {
        bool won = false;
        int used = 0;
        int given = 0;
        int pigsLeft = 0;
        double seconds = 0.0;
        int firstHits = 0;
        int firstSampled = 0;
        int score = 0;
    };
    // Plays a level that stands open, try after try through the Retry button, and prints its line; whether it
    // was won. The first try's time counts from game time `start`, a retry's from its tap.
    bool PlayTries(int level, double start);
    // Plays one try from its opening at game time `start`.
    Try PlayLevel(int level, double start);
    void PrintLine(int level, const Try& t, int tries) const;
    void Frames(int n);
    bool WaitFor(int maxFrames, const std::function<bool()>& done);
    // The pulls tried for a shot; a retry tries others between them.
    std::vector<Shot> Candidates(bool tapKind) const;
    Shot ChooseShot(bool tapKind, bool firstOfLevel);
    std::vector<Outcome> Simulate(const std::vector<Shot>& shots);
    void RunSimulations(const std::vector<Shot>& shots, std::vector<std::optional<Outcome>>& outcomes, int jobs);
    Outcome PlayShot(const Shot& shot, bool simulation);
    static Outcome Measure();

    platform::Application& _app;
    Options _options;
    bool _simulating = false;  // in a forked copy: no frame limit, no output
    int _try = 1;              // of the level being played, from 1
    // The level's first bird: how many sampled pulls hit a pig, of how many.
    int _firstHits = 0;
    int _firstSampled = 0;
    // Where the last tapped button stood, to see that it has stopped moving.
    platform::GameObject* _aimed = nullptr;
    platform::Vector2 _aimedAt{};
    double _tappedAt = 0.0;  // game time before the frame of the last tap's release
    mutable std::optional<Result> _lastResult;
};

}  // namespace krovnik
