#include "support/TestWorld.h"

#include <filesystem>

namespace krovnik::test {

TestWorld::TestWorld() : TestWorld(std::filesystem::temp_directory_path() / "krovnik-test-data") {}

TestWorld::TestWorld(const std::filesystem::path& dataDir) {
    platform::AppOptions options;
    options.headless = true;
    options.seed = 1;
    options.dataDir = dataDir;
    _app = std::make_unique<platform::Application>(options);
}

TestWorld::~TestWorld() = default;

void TestWorld::Step(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        _app->Frame(dt);
    }
}

void TestWorld::StepSeconds(double seconds, float dt) {
    int frames = static_cast<int>(seconds / dt + 0.5);
    Step(frames, dt);
}

}  // namespace krovnik::test
