/*
 * Splits a command line into a name and an optional number, checks that the two fit together, and
 * passes the request to the level manager, the game controller or the advert service. Text it
 * cannot accept raises std::invalid_argument; a scene without the needed object or level raises
 * std::runtime_error. No state is kept here between calls, so Install can register the static Run
 * directly.
 */
#include "session/GameCommands.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

#include "GameSetup.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/services/AdSdk.h"

namespace krovnik {

namespace {

// "name" or "name N"; the number is positive.
bool Split(std::string_view command, std::string_view& name, int& number) {
    std::size_t space = command.find(' ');
    name = command.substr(0, space);
    number = 0;
    if (space == std::string_view::npos) {
        return true;
    }
    std::string_view arg = command.substr(space + 1);
    // The end check refuses trailing text such as "open-level 3x". from_chars skips no white
    // space, so a second space before the number fails too, and a number too large for int is
    // reported through ec.
    auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), number);
    return ec == std::errc() && end == arg.data() + arg.size() && number > 0;
}

template <class T>
T& Need(T* instance, const char* what) {
    if (instance == nullptr) {
        throw std::runtime_error(std::string("the scene has no ") + what);
    }
    return *instance;
}

}  // namespace

void GameCommands::Run(std::string_view command) {
    std::string_view name;
    int n = 0;
    if (!Split(command, name, n)) {
        throw std::invalid_argument("malformed command '" + std::string(command) + "'");
    }
    // A number must be present exactly when the name takes one; Split leaves 0 for none. Both
    // "play-level 3" and a bare "open-level" are malformed, and so is an unknown name with a
    // number, which never reaches the last branch.
    bool numbered = name == "open-level" || name == "play-episode" || name == "select-level";
    if (numbered != (n > 0)) {
        throw std::invalid_argument("malformed command '" + std::string(command) + "'");
    }
    if (name == "open-level") {
        // Refused at once where the levels stand, so that a replay names its line; else when the scene stands.
        if (LevelManager* levels = LevelManager::Instance.get(); levels != nullptr && !levels->levels().empty()) {
            const auto& all = levels->levels();
            // Levels are matched by object name, in plain decimal: "open-level 07" parses to 7 and
            // looks for "7".
            if (std::none_of(all.begin(), all.end(),
                             [&](platform::GameObject* l) { return l->name() == std::to_string(n); })) {
                throw std::runtime_error(NoLevelText(n));
            }
        }
        OpenLevelAtOnce(n);
    } else if (name == "play-episode") {
        Need(GameController::Instance.get(), "game controller").Play(n);
    } else if (name == "select-level") {
        Need(LevelManager::Instance.get(), "level manager").SelectLevel(n, std::to_string(n));
    } else if (name == "play-level") {
        Need(LevelManager::Instance.get(), "level manager").PlayLevel();
    } else if (name == "next-level") {
        Need(GameController::Instance.get(), "game controller").NextLevel();
    } else if (name == "hide-levels") {
        Need(GameController::Instance.get(), "game controller").ActivateLevels(false);
    } else if (name == "close-advert") {
        platform::AdSdk::Close();
    } else {
        throw std::invalid_argument("unknown command '" + std::string(command) + "'");
    }
}

void GameCommands::Install(platform::Application& app) {
    app.SetCommandHandler(&GameCommands::Run);
}

}  // namespace krovnik
