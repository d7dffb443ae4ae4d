/*
 * Carries the settings folder between Emscripten's in-memory file system and IndexedDB. Load
 * starts an asynchronous read, whose end calls krovnik_storage_loaded and through it the stored
 * callback; open the database only after that, when the folder is filled. From then on Flusher
 * starts a write whenever the commit count has moved.
 */
#include "platform/services/WebStorage.h"

#include <emscripten.h>

#include <cstdint>
#include <utility>

#include "platform/services/SettingsDatabase.h"

// clang-format off
EM_JS(void, krovnik_storage_load, (const char* dir), {
    const path = UTF8ToString(dir);
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    // Without it the browser may clear the folder when the phone runs short of space.
    if (navigator.storage && navigator.storage.persist) {
        navigator.storage.persist().catch(() => {});
    }
    FS.syncfs(true, (err) => {
        if (err) {
            // Only logged: the callback still runs, so a failed read doesn't stop the start.
            console.error("stored settings could not be read", err);
        }
        _krovnik_storage_loaded();
    });
});

// One write at a time: a flush asked for while one runs follows it.
EM_JS(void, krovnik_storage_flush, (), {
    const s = Module.krovnikStorage || (Module.krovnikStorage = { busy: false, again: false });
    if (s.busy) {
        // Requests during a write collapse: three of them cause one more write.
        s.again = true;
        return;
    }
    s.busy = true;
    const run = () => FS.syncfs(false, (err) => {
        if (err) {
            console.error("stored settings could not be written", err);
        }
        if (s.again) {
            // Cleared before the run, so a request during that write counts again.
            s.again = false;
            run();
        } else {
            s.busy = false;
        }
    });
    run();
});
// clang-format on

namespace krovnik::platform {

namespace {

std::function<void()> g_ready;

class Flusher : public EngineSystem {
public:
    void EndFrame() override {
        std::uint64_t commits = SettingsDatabase::Get().commits();
        // A count going from 4 to 7 within a frame causes one flush.
        if (commits != _flushed) {
            _flushed = commits;
            krovnik_storage_flush();
        }
    }

private:
    std::uint64_t _flushed = 0;
};

}  // namespace

void WebStorage::Load(const std::filesystem::path& dir, std::function<void()> ready) {
    g_ready = std::move(ready);
    krovnik_storage_load(dir.c_str());
}

EngineSystem& WebStorage::FrameSystem() {
    static Flusher flusher;
    return flusher;
}

}  // namespace krovnik::platform

extern "C" EMSCRIPTEN_KEEPALIVE void krovnik_storage_loaded() {
    // Moved out first, so the callback may itself call Load.
    std::function<void()> ready = std::move(krovnik::platform::g_ready);
    if (ready) {
        ready();
    }
}
