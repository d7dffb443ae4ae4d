#pragma once

#include <string_view>

namespace krovnik::platform {
class Application;
}

namespace krovnik {

// The game's commands: operations run between frames that do not come from input, so that a recording keeps
// them and a replay runs them again (see Application::RunCommand).
//   open-level N     open level N as soon as the game scene stands (--level N)
//   play-episode E   show episode E's map
//   select-level N   select level N (its confirmation panel)
//   play-level       play the selected level
//   next-level       leave the result view for the map
//   hide-levels      hide the current episode's map
//   close-advert     close the interstitial on screen (its close button)
// Run throws std::invalid_argument for an unknown or malformed command, and passes on what the game throws.
class GameCommands {
public:
    static void Run(std::string_view command);
    // Makes Run the application's command handler.
    static void Install(platform::Application& app);
};

}  // namespace krovnik
