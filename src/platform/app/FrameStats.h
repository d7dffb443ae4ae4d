#pragma once

#include <string>
#include <vector>

namespace krovnik::platform {

// Frame times of a run (`krovnik --frame-stats`). A frame's time runs from one present to the next less the
// sleep; its game part is all of it but the present. The first second of game time after a level opens is kept
// out of the figures; its worst frame is open_max. The first second after a scene loads (the game's start-up)
// is left out of both.
class FrameStats {
public:
    FrameStats();
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    // The collector of the running application, or null when frame times are not collected.
    static FrameStats* current() { return s_current; }
    // A level opens now: this frame and the next second are counted apart. Nothing without a collector.
    static void MarkOpening();
    // A scene has loaded: this frame and the next second are not counted.
    void MarkLoading();

    // One frame: its time and the present's part of it in seconds, and the game time it advanced.
    void Add(double frameSeconds, double presentSeconds, float dt);

    // frame-stats: frames=N median_ms=X p95_ms=X p99_ms=X max_ms=X over_16.7ms=N game_median_ms=X open_max_ms=X
    // (N the frames counted; figures are 0 when there are none).
    std::string Line() const;

private:
    static inline FrameStats* s_current = nullptr;
    std::vector<float> _frameMs;
    std::vector<float> _gameMs;
    float _openMaxMs = 0.0f;
    float _openingLeft = 0.0f;  // game seconds still counted as opening
    float _loadingLeft = 0.0f;  // game seconds still left out
    bool _openingMarked = false;
    bool _loadingMarked = false;
};

}  // namespace krovnik::platform
