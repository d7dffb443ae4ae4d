#include <CLI/CLI.hpp>
#include <iostream>

#include "flow/FlowComponents.h"
#include "meme/MemeComponents.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/services/Analytics.h"
#include "runtime/RuntimeComponents.h"

using namespace krovnik::platform;

int main(int argc, char** argv) {
    CLI::App cli{"Krovnik"};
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
    bool showAnalytics = false;
    cli.add_flag("--analytics", showAnalytics, "print the stored analytics events and exit");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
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
    krovnik::RegisterRuntimeComponents();
    krovnik::RegisterFlowComponents();
    krovnik::RegisterMemeComponents();
    Application app(options);
    return app.Run();
}
