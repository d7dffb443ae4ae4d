/*
 * Holds one active scene and one persistent scene, and replaces the active one on a load.
 * LoadScene only records a name; RunPendingLoad and LoadSceneNow go through Load, which builds the
 * new scene fully before unloading the old one. Activation comes last, once the new scene is in
 * place.
 */
#include "platform/core/SceneManager.h"

#include <exception>
#include <map>
#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"

namespace krovnik::platform {

namespace {

struct State {
    std::unique_ptr<Scene> active = std::make_unique<Scene>("Untitled");
    std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    std::map<std::string, SceneBuilder, std::less<>> registered;
    SceneBuilder fileBuilder;
    // Holds a single name, so a later request replaces an earlier one that has not run yet.
    std::optional<std::string> pending;
    std::uint64_t loads = 0;
};

State& S() {
    static State s;
    return s;
}

// Runs every OnDisable and OnDestroy of the scene, then frees it.
void Unload(std::unique_ptr<Scene>& scene) {
    // A copy, because destroying objects and their callbacks may change the scene's own list
    // during the loop.
    std::vector<GameObject*> roots = scene->roots();
    for (GameObject* r : roots) {
        Object::DestroyImmediate(r);
    }
    scene.reset();
}

}  // namespace

Scene& SceneManager::GetActiveScene() {
    return *S().active;
}
Scene& SceneManager::persistentScene() {
    return *S().persistent;
}

void SceneManager::LoadScene(std::string name) {
    S().pending = std::move(name);
}

std::uint64_t SceneManager::loadCount() {
    return S().loads;
}

bool SceneManager::hasPendingLoad() {
    return S().pending.has_value();
}

void SceneManager::RunPendingLoad() {
    if (!S().pending) {
        return;
    }
    std::string name = std::move(*S().pending);
    // Cleared before loading, so that a LoadScene called from a callback during Load stays pending
    // for the next run.
    S().pending.reset();
    Load(name);
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    return Load(name);
}

bool SceneManager::Load(std::string_view name) {
    State& s = S();
    auto scene = std::make_unique<Scene>(std::string(name));
    scene->_loaded = false;
    try {
        auto it = s.registered.find(name);
        if (it != s.registered.end()) {
            it->second(name, *scene);
        } else if (s.fileBuilder) {
            s.fileBuilder(name, *scene);
        } else {
            throw std::runtime_error("no scene named '" + std::string(name) + "'");
        }
    } catch (const std::exception& e) {
        // Nothing of the failed scene ever woke up, so it goes without callbacks.
        Log::Error("Scene '" + std::string(name) + "' could not be loaded: " + e.what());
        // The active scene has not been touched yet, so it simply goes on.
        return false;
    }
    // The old scene stays active while its OnDisable and OnDestroy run, so GetActiveScene still
    // works in them.
    Unload(s.active);
    s.active = std::move(scene);
    s.active->_loaded = true;
    // Counted before Activate, so callbacks run from there already see the new count and the new
    // scene.
    ++s.loads;
    Lifecycle::Activate(s.active->roots());
    return true;
}

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
    S().registered[std::move(name)] = std::move(builder);
}

void SceneManager::SetSceneBuilder(SceneBuilder builder) {
    S().fileBuilder = std::move(builder);
}

void SceneManager::DontDestroyOnLoad(GameObject* obj) {
    if (obj == nullptr) {
        return;
    }
    // The whole tree moves: a child passed in takes its root and siblings along.
    Transform& root = *obj->transform().root();
    GameObject& r = root.gameObject();
    Scene& from = r.scene();
    if (&from == S().persistent.get()) {
        return;
    }
    std::vector<GameObject*> subtree;
    std::vector<Transform*> stack{&root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        subtree.push_back(&t->gameObject());
        stack.insert(stack.end(), t->children().begin(), t->children().end());
    }
    for (GameObject* o : subtree) {
        bool isRoot = o == &r;
        // Release drops the object from the old scene's roots, but Adopt adds none, so the root is
        // listed by hand below.
        auto owned = from.Release(o);
        S().persistent->Adopt(std::move(owned));
        if (isRoot) {
            S().persistent->AddRoot(o);
        }
    }
}

// Also forgets the builders and the pending name, which Shutdown keeps; the load count runs on.
void SceneManager::Reset() {
    Shutdown();
    State& s = S();
    s.active = std::make_unique<Scene>("Untitled");
    s.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    s.registered.clear();
    s.fileBuilder = nullptr;
    s.pending.reset();
}

void SceneManager::Shutdown() {
    State& s = S();
    // The active scene goes first, so persistent objects are still there for its callbacks.
    if (s.active) {
        Unload(s.active);
    }
    if (s.persistent) {
        Unload(s.persistent);
    }
    // Fresh empty scenes keep both accessors from dereferencing null afterwards.
    s.active = std::make_unique<Scene>("Untitled");
    s.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
}

}  // namespace krovnik::platform
