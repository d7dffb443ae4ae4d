/*
 * Turns the command line into one run of the game and its exit code. Options are parsed and
 * checked first, then copied into AppOptions, which the Application is built from, so everything
 * that shapes the options comes before that point. From there the run splits: the automatic player
 * drives the application, or app.Run() does, with a level opened beforehand if one was asked for.
 * SessionFiles brackets both ways with Prepare, Start and Finish, and may end the run early with
 * its own status. Exit code 2 stands for bad arguments, missing game data or a screenshot that
 * could not be saved.
 */
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <string>

#include "GameSetup.h"
#include "Version.h"
#include "autoplay/AutoPlayer.h"
#include "platform/app/Application.h"
#include "platform/app/FrameStats.h"
#include "platform/content/Assets.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Analytics.h"
#include "platform/services/BuildSettings.h"
#include "runtime/VisibleColliders.h"
#include "session/SessionFiles.h"

using namespace krovnik::platform;

namespace {
// "1280x720": both sides 1 to 16384 pixels.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    // The limit of five digits a side keeps std::stoi below from overflowing and throwing. For
    // "1280x720" x is 4, leaving 8 - 4 - 1 = 3 characters for the height; "x720", "1280x" and
    // "1x2x3" are all refused here.
    if (x == std::string::npos || x == 0 || x + 1 == text.size() ||
        text.find_first_not_of("0123456789x") != std::string::npos || text.find('x', x + 1) != std::string::npos ||
        x > 5 || text.size() - x - 1 > 5) {
        return false;
    }
    // Both numbers are written even when the range check then fails, so they count only after a
    // true result.
    width = std::stoi(text.substr(0, x));
    height = std::stoi(text.substr(x + 1));
    return width >= 1 && width <= 16384 && height >= 1 && height <= 16384;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Krovnik"};
    cli.set_version_flag("--version", std::string("krovnik ") + krovnik::VersionText, "print the version and exit");
    AppOptions options;
    options.scene = "Startup";
    std::int64_t frames = -1;
    std::uint64_t seed = 0;
    std::string dataDir;
    cli.add_flag("--headless", options.headless, "no window, no sound device; fixed 1/60 s frames");
    auto* framesOpt = cli.add_option("--frames", frames, "stop after N frames")->check(CLI::NonNegativeNumber);
    auto* seedOpt = cli.add_option("--seed", seed, "seed of the shared random generator");
    cli.add_option("--data-dir", dataDir, "folder of the stored settings and the analytics log");
    cli.add_option("--scene", options.scene, "first scene");
    cli.add_option("--screenshot", options.screenshot, "write the last frame as a PNG (also headless)");
    std::string windowSize;
    cli.add_option("--window", windowSize, "the window's size WxH, or headless the view's (tests, screenshots)")
        ->check([](const std::string& text) {
            // CLI11 takes an empty string as valid and any other as the error text; the sizes
            // parsed here are thrown away.
            int w = 0;
            int h = 0;
            return ParseWindowSize(text, w, h) ? std::string() : "expected WIDTHxHEIGHT, each 1 to 16384";
        });
    int level = 0;
    auto* levelOpt =
        cli.add_option("--level", level, "open level N at once, past start-up and menus")->check(CLI::PositiveNumber);
    bool autoplay = false;
    cli.add_flag("--autoplay", autoplay, "the automatic player plays: level N with --level, else every level");
    int jobs = 0;
    cli.add_option("--jobs", jobs, "the automatic player's simulations at once (default: the CPUs it may use)")
        ->check(CLI::PositiveNumber);
    std::string bannerHost;
    auto* bannerHostOpt = cli.add_option("--banner-host", bannerHost, "the studio's web host (empty: no banner)");
    bool showColliders = false;
    cli.add_flag("--show-colliders", showColliders, "outline every collider");
    cli.add_flag("--frame-stats", options.frameStats, "print frame-time figures at exit");
    bool showAnalytics = false;
    cli.add_flag("--analytics", showAnalytics, "print the stored analytics events and exit");
    krovnik::SessionFiles session;
    session.AddOptions(cli);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help and --version as parse errors too, with code 0; its various codes
        // for real errors all become 2.
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (!windowSize.empty()) {
        // The result needs no test, since the option's check has already refused bad text.
        ParseWindowSize(windowSize, options.windowWidth, options.windowHeight);
    }
    // Tests whether the option was given, not its value, so the -1 default never reaches the
    // options and --seed 0 still counts as a seed.
    if (*framesOpt) {
        options.frames = frames;
    }
    if (*seedOpt) {
        options.seed = seed;
    }
    options.dataDir = dataDir;
    // Comes before the check for the game's data, so the stored events can be printed without it.
    if (showAnalytics) {
        Analytics::Print(std::cout, dataDir.empty() ? Application::DefaultDataDir() : options.dataDir);
        return 0;
    }
    if (options.headless) {
        Log::SetQuiet(true);
    }
    if (*bannerHostOpt) {
        BuildSettings::OverrideWebHost(bannerHost);
    }
    if (!std::filesystem::is_directory(Assets::root() / "scenes")) {
        std::cerr << "krovnik: the game's data is missing (looked for share/krovnik beside and above the program; "
                     "KROVNIK_DATA_DIR names another folder)\n";
        return 2;
    }
    krovnik::RegisterGameComponents();
    // The automatic player's campaign starts where a player starts, and taps its way through the menus.
    if (*levelOpt) {
        // Replaces whatever --scene named.
        options.scene = "Game";
    }
    // Must precede the Application, which is built from these options.
    if (int status = session.Prepare(options, autoplay || *levelOpt); status != 0) {
        return status;
    }
    Application app(options);
    if (int status = session.Start(app); status != 0) {
        return status;
    }
    if (showColliders) {
        krovnik::VisibleColliders::ShowAlways();
    }
    // Frame statistics may be absent, in which case nothing is printed.
    auto printFrameStats = [&app] {
        if (const FrameStats* stats = app.frameStats()) {
            std::cout << stats->Line() << std::endl;
        }
    };
    if (autoplay) {
        krovnik::AutoPlayer::Options play;
        play.jobs = jobs;
        if (*levelOpt) {
            play.level = level;
        }
        int status = krovnik::AutoPlayer(app, play).Run();
        printFrameStats();
        // This branch does not call app.Run() itself, so it saves the picture here; a failed save
        // replaces the player's status.
        if (!options.screenshot.empty() && !app.render().SaveScreenshot(options.screenshot)) {
            return 2;
        }
        return session.Finish(status);
    }
    if (*levelOpt) {
        krovnik::SessionFiles::OpenLevel(app, level);
    }
    int status = app.Run();
    printFrameStats();
    return session.Finish(status);
}
