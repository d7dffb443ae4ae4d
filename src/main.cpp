#include <stdlib.h>
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "GameSetup.h"
#include "Version.h"
#include "autoplay/AutoPlayer.h"
#include "editor/LevelFile.h"
#include "editor/ShareCode.h"
#include "editor/SharedLevel.h"
#include "editor/check/LevelCheck.h"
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

// --check-level: headless, in a settings folder of its own, so that a win counts as no player's progress.
int CheckLevel(AppOptions options, const std::string& file, int jobs) {
    std::string dir = (std::filesystem::temp_directory_path() / "krovnik-check-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        std::cerr << "krovnik: --check-level: no temporary folder for its settings\n";
        return 2;
    }
    options.headless = true;
    options.scene = "Game";
    options.dataDir = dir;
    Log::SetQuiet(true);
    int status = 2;
    {
        Application app(options);
        status = krovnik::LevelCheck::Run(app, file, jobs);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}

// --level-code: the code of a file as it stands; its level is checked where the code is opened.
int PrintCode(const std::string& file) {
    try {
        std::cout << krovnik::ShareCode::Encode(krovnik::LevelFile::Read(file)) << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "krovnik: --level-code: " << e.what() << "\n";
        return 2;
    }
}

// "1280x720": both sides 1 to 16384 pixels.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 == text.size() ||
        text.find_first_not_of("0123456789x") != std::string::npos || text.find('x', x + 1) != std::string::npos ||
        x > 5 || text.size() - x - 1 > 5) {
        return false;
    }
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
    int tries = krovnik::AutoPlayer::kDefaultTries;
    cli.add_option("--tries", tries, "the automatic player's tries of a level before it counts as lost (default 5)")
        ->check(CLI::PositiveNumber);
    int missTries = 0;
    // For the tests of the retries: not for players.
    cli.add_option("--miss-tries", missTries, "throw the worst pulls in the first N tries of each level")
        ->check(CLI::NonNegativeNumber)
        ->group("");
    std::string bannerHost;
    auto* bannerHostOpt = cli.add_option("--banner-host", bannerHost, "the studio's web host (empty: no banner)");
    bool showColliders = false;
    cli.add_flag("--show-colliders", showColliders, "outline every collider");
    cli.add_flag("--frame-stats", options.frameStats, "print frame-time figures at exit");
    bool showAnalytics = false;
    cli.add_flag("--analytics", showAnalytics, "print the stored analytics events and exit");
    std::string checkLevel;
    auto* checkOpt = cli.add_option("--check-level", checkLevel,
                                    "the automatic player tries the level file FILE (0 won, 1 not, 2 a bad file)");
    std::string codeOf;
    auto* codeOfOpt = cli.add_option("--level-code", codeOf, "print the share code of the level file FILE and exit");
    std::string playCode;
    auto* playCodeOpt = cli.add_option("--play-code", playCode, "open the level of a share code");
    std::string editCode;
    auto* editCodeOpt = cli.add_option("--edit-code", editCode, "open the level of a share code in the editor");
    krovnik::SessionFiles session;
    session.AddOptions(cli);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (!windowSize.empty()) {
        ParseWindowSize(windowSize, options.windowWidth, options.windowHeight);
    }
    if (*framesOpt) {
        options.frames = frames;
    }
    if (*seedOpt) {
        options.seed = seed;
    }
    options.dataDir = dataDir;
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
    if (*codeOfOpt) {
        return PrintCode(codeOf);
    }
    if (*checkOpt) {
        return CheckLevel(options, checkLevel, jobs);
    }
    // The automatic player's campaign starts where a player starts, and taps its way through the menus.
    if (*levelOpt) {
        options.scene = "Game";
    }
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
    auto printFrameStats = [&app] {
        if (const FrameStats* stats = app.frameStats()) {
            std::cout << stats->Line() << std::endl;
        }
    };
    if (autoplay) {
        krovnik::AutoPlayer::Options play;
        play.jobs = jobs;
        play.tries = tries;
        play.missTries = missTries;
        if (*levelOpt) {
            play.level = level;
        }
        int status = krovnik::AutoPlayer(app, play).Run();
        printFrameStats();
        if (!options.screenshot.empty() && !app.render().SaveScreenshot(options.screenshot)) {
            return 2;
        }
        return session.Finish(status);
    }
    if (*levelOpt) {
        krovnik::SessionFiles::OpenLevel(app, level);
    }
    if (*playCodeOpt) {
        if (std::string why; !krovnik::SharedLevel::OfferCodeAtOnce(playCode, why)) {
            std::cerr << "krovnik: --play-code: " << why << "\n";
            return 2;
        }
    }
    if (*editCodeOpt) {
        if (std::string why; !krovnik::SharedLevel::EditCodeAtOnce(editCode, why)) {
            std::cerr << "krovnik: --edit-code: " << why << "\n";
            return 2;
        }
    }
    int status = app.Run();
    printFrameStats();
    return session.Finish(status);
}
