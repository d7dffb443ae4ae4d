#pragma once

#include <string>

namespace krovnik::platform {
class Application;
}

namespace krovnik {

// --check-level FILE: the automatic player tries a level file that is not one of the game's own.
class LevelCheck {
public:
    // Loads the game scene, puts the level of `file` in place of the level of its number (a player's level, 0,
    // joins the first episode), checks it as the shipped levels are checked and lets the automatic player try
    // it (`jobs` simulations at once, 0: one per CPU). Prints the player's result line and a line that says
    // whether it was won, with how many birds, its score, its difficulty and proposed star thresholds. Returns
    // 0 when it was won, 1 when not, 2 (with a message naming the file and its fault on stderr) when the file
    // holds no playable level.
    static int Run(platform::Application& app, const std::string& file, int jobs);

    // Proposed score thresholds for the second and third star of a level that was won with `score`: the third
    // a little below the score reached, the second halfway to it; multiples of 500.
    static void ProposeStars(int score, int& second, int& third);
};

}  // namespace krovnik
