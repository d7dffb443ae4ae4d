#pragma once

#include <cstdio>

#include "gameplay/Types.h"
#include "platform/core/Engine.h"

namespace krovnik {

// Prints the automatic player's result line for every level that ends, to `out`:
// "level N: Won|Lost birds=USED/GIVEN pigs_left=K game_time=SECONDS", game time counted from the moment the
// level was opened. A replay of an automatic player's session prints the lines that the player printed.
class LevelResults final : public platform::EngineSystem {
public:
    explicit LevelResults(std::FILE* out = stdout) : _out(out) {}
    void EndFrame() override;

private:
    std::FILE* _out;
    bool _wasPlaying = false;
    GameState _lastState = GameState::Start;
    double _lastTime = 0.0;
    double _start = 0.0;
};

}  // namespace krovnik
