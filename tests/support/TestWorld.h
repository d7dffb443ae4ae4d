#pragma once

#include <filesystem>
#include <memory>

#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace krovnik::test {

// A fresh headless engine per test: objects are built in code, frames are stepped at 1/60 s.
class TestWorld {
public:
    TestWorld();
    // Stored settings in `dataDir` instead of the shared test folder (tests that read back what they store).
    explicit TestWorld(const std::filesystem::path& dataDir);
    ~TestWorld();

    platform::Application& app() { return *_app; }
    // Runs `n` frames of `dt` seconds (headless 1/60 s by default).
    void Step(int n = 1, float dt = platform::Application::kHeadlessFrameTime);
    // Runs frames until `seconds` of real frame time have passed.
    void StepSeconds(double seconds, float dt = platform::Application::kHeadlessFrameTime);
    // A scripted tap of the primary pointer at screen point `at`, and the frames that it and the UI's
    // handlers take (press, release, the click at the end of the frame).
    void Tap(platform::Vector2 at);

    platform::GameObject* Create(const char* name, platform::GameObject* parent = nullptr) {
        return platform::GameObject::Create(name, parent != nullptr ? &parent->transform() : nullptr);
    }

private:
    std::unique_ptr<platform::Application> _app;
    std::filesystem::path _ownedDataDir;  // made by the world, removed with it
};

}  // namespace krovnik::test
