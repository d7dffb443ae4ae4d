#pragma once

#include <sys/types.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {
class GameObject;
}

namespace krovnik {

// Writes one JSON line per frame, after all of the frame's work: the frame number and game time, the turn
// loop's state, the slingshot's state, the index of the bird in play, the time scale, the open view, and the
// name, tag, position and velocity of every active bird, pig and brick whose position moved more than 0.001
// since the last line that named it. Two runs that did the same thing write the same lines. A forked copy of
// the process (a simulation) writes nothing.
class SessionTrace final : public platform::EngineSystem {
public:
    static constexpr float kMinMove = 0.001f;

    SessionTrace() = default;
    ~SessionTrace() override;
    SessionTrace(const SessionTrace&) = delete;
    SessionTrace& operator=(const SessionTrace&) = delete;

    // False with `error` when the file cannot be written.
    bool Open(const std::filesystem::path& file, std::string& error);
    // False when some line could not be written.
    bool Close();

    void EndFrame() override;

    // This frame's line, without its line feed (what EndFrame writes).
    std::string Line();

private:
    void AddBodies(const char* tag, std::string& out, bool& first);

    std::FILE* _file = nullptr;
    std::filesystem::path _path;
    pid_t _owner = 0;
    bool _failed = false;
    std::unordered_map<std::int64_t, platform::Vector2> _named;  // last position written, by instance id
    std::vector<platform::GameObject*> _found;
};

}  // namespace krovnik
