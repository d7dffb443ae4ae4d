#include "support/TestWorld.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

namespace krovnik::test {

namespace {
// One folder per test process and world, emptied first: ctest runs test processes side by side, and a world
// must never see settings that another test (or an earlier run) stored.
std::filesystem::path FreshDataDir() {
    static int count = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("krovnik-test-" + std::to_string(getpid()) + "-" + std::to_string(++count));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return dir;
}
}  // namespace

TestWorld::TestWorld() : TestWorld(FreshDataDir()) {
    _ownedDataDir = _app->options().dataDir;
}

TestWorld::TestWorld(const std::filesystem::path& dataDir) {
    platform::AppOptions options;
    options.headless = true;
    options.seed = 1;
    options.dataDir = dataDir;
    _app = std::make_unique<platform::Application>(options);
}

TestWorld::~TestWorld() {
    _app.reset();
    if (!_ownedDataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_ownedDataDir, ec);
    }
}

void TestWorld::Step(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        _app->Frame(dt);
    }
}

void TestWorld::Tap(platform::Vector2 at) {
    platform::Input::PlayScript(platform::InputScript().Tap(0, at));
    Step(3);
}

void TestWorld::StepSeconds(double seconds, float dt) {
    int frames = static_cast<int>(seconds / dt + 0.5);
    Step(frames, dt);
}

}  // namespace krovnik::test
