#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Vector.h"

namespace krovnik::platform {
class Application;
}

namespace krovnik {

// Plays levels headless as a player would: presses on the seated bird, drags, releases, and taps in flight,
// all through the input layer. Each shot is chosen by trying pulls in simulation: the process forks, the copy
// plays one candidate to the end of the turn and reports how it went, and the best candidate is then played
// for real. Simulations are exact, because the game is deterministic from its state and its input.
class AutoPlayer {
public:
    struct Options {
        std::optional<int> level;  // one level; else every level in order
        int jobs = 0;              // simulations at once; 0: one per core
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

private:
    int PlayAll();
    // Plays one level from its opening; returns whether it was won.
    bool PlayLevel(int level);
    void Frames(int n);
    bool WaitFor(int maxFrames, const std::function<bool()>& done);
    std::vector<Shot> Candidates(bool tapKind) const;
    Shot ChooseShot(bool tapKind);
    std::vector<Outcome> Simulate(const std::vector<Shot>& shots);
    void RunSimulations(const std::vector<Shot>& shots, std::vector<std::optional<Outcome>>& outcomes, int jobs);
    Outcome PlayShot(const Shot& shot, bool simulation);
    static Outcome Measure();

    platform::Application& _app;
    Options _options;
    bool _simulating = false;  // in a forked copy: no frame limit, no output
};

}  // namespace krovnik
