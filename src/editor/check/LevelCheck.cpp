/*
 * Checks one level file from the command line: the file is placed in the freshly loaded game
 * scene, the automatic player tries it, and the outcome is printed as one line and returned as the
 * exit status. The level must be in the scene before the player is made, since the player is given
 * the number read from the placed root.
 */
#include "editor/check/LevelCheck.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "autoplay/AutoPlayer.h"
#include "editor/LevelFile.h"
#include "editor/ShareCode.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

namespace krovnik {

using namespace platform;

void LevelCheck::ProposeStars(int score, int& second, int& third) {
    constexpr int kStep = 500;
    // Integer division rounds down to a step: 12340 gives 11723, so the third star is at 11500,
    // and half of that, 5750, puts the second at 5500. Low scores meet the floor: 900 gives 500
    // for both.
    third = std::max(kStep, score * 95 / 100 / kStep * kStep);
    second = std::max(kStep, third / 2 / kStep * kStep);
}

int LevelCheck::Run(Application& app, const std::string& file, int jobs) {
    int number = 0;
    try {
        const std::string text = LevelFile::Read(file);
        if (!SceneManager::LoadSceneNow("Game")) {
            std::fprintf(stderr, "krovnik: --check-level: the game scene cannot be loaded\n");
            return 2;
        }
        GameObject& level = LevelFile::Place(text, file, SceneManager::GetActiveScene());
        number = LevelFile::NumberOf(level.name());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "krovnik: --check-level: %s\n", e.what());
        return 2;
    }
    AutoPlayer::Options options;
    options.jobs = jobs;
    options.level = number;
    AutoPlayer player(app, options);
    const int status = player.PlayLoaded(number);
    const auto& result = player.lastResult();
    // Without a result there is nothing to summarise; a lost level goes on and still gets its
    // line.
    if (status == 2 || !result) {
        return 2;
    }
    LevelCheckMark mark{true, result->won, result->used, result->given};
    std::printf("%s; score %d, difficulty %.2f", mark.Text().c_str(), result->score, result->difficulty);
    if (result->won) {
        int second = 0;
        int third = 0;
        ProposeStars(result->score, second, third);
        std::printf("; proposed stars: two at %d, three at %d", second, third);
    }
    std::printf("\n");
    std::fflush(stdout);
    return result->won ? 0 : 1;
}

}  // namespace krovnik
