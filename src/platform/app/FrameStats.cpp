/*
 * Sorts the time of every frame into one of three places: the worst-frame figure of an opening,
 * nothing at all while a scene is new, or the lists behind the printed figures. The Mark calls
 * only set flags; the next Add turns a flag into a countdown of game time and then files its
 * frame. Line computes the figures from the lists on demand and changes nothing.
 */
#include "platform/app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace krovnik::platform {

namespace {

constexpr float kOpeningSeconds = 1.0f;
constexpr float kBudgetMs = 1000.0f / 60.0f;

// Nearest rank: the smallest value with at least q of the values at or below it.
float Quantile(std::vector<float> values, double q) {
    // Takes a copy, because nth_element reorders the values. With 10 values and q = 0.95 the rank
    // is ceil(9.5) = 10, so index 9, the largest; with 4 values the median is index 1, the lower
    // middle one.
    if (values.empty()) {
        return 0.0f;
    }
    auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
    rank = std::clamp<std::size_t>(rank, 1, values.size()) - 1;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank), values.end());
    return values[rank];
}

}  // namespace

FrameStats::FrameStats() {
    s_current = this;
    MarkLoading();  // the first scene
}

FrameStats::~FrameStats() {
    if (s_current == this) {
        s_current = nullptr;
    }
}

void FrameStats::MarkOpening() {
    if (s_current != nullptr) {
        s_current->_openingMarked = true;
    }
}

void FrameStats::MarkLoading() {
    _loadingMarked = true;
}

void FrameStats::Add(double frameSeconds, double presentSeconds, float dt) {
    const auto frameMs = static_cast<float>(frameSeconds * 1000.0);
    if (_loadingMarked) {
        _loadingMarked = false;
        _loadingLeft = kOpeningSeconds;
    }
    // A level that opens while a scene is still new counts as opened.
    if (_openingMarked) {
        _openingMarked = false;
        _openingLeft = kOpeningSeconds;
        // Ends the loading countdown, which would otherwise resume after the opening and drop
        // frames that should count.
        _loadingLeft = 0.0f;
    }
    // The countdown is tested before dt comes off: at dt = 0.25 four frames fall inside and the
    // fifth is counted. Frames with dt = 0 do not shorten it.
    if (_openingLeft > 0.0f) {
        _openingLeft -= dt;
        _openMaxMs = std::max(_openMaxMs, frameMs);
        return;
    }
    if (_loadingLeft > 0.0f) {
        _loadingLeft -= dt;
        return;
    }
    _frameMs.push_back(frameMs);
    _gameMs.push_back(static_cast<float>((frameSeconds - presentSeconds) * 1000.0));
}

std::string FrameStats::Line() const {
    const float maxMs = _frameMs.empty() ? 0.0f : *std::max_element(_frameMs.begin(), _frameMs.end());
    const auto over = std::count_if(_frameMs.begin(), _frameMs.end(), [](float ms) { return ms > kBudgetMs; });
    char line[256];
    std::snprintf(line, sizeof line,
                  "frame-stats: frames=%zu median_ms=%.2f p95_ms=%.2f p99_ms=%.2f max_ms=%.2f over_16.7ms=%ld "
                  "game_median_ms=%.2f open_max_ms=%.2f",
                  _frameMs.size(), Quantile(_frameMs, 0.5), Quantile(_frameMs, 0.95), Quantile(_frameMs, 0.99), maxMs,
                  static_cast<long>(over), Quantile(_gameMs, 0.5), _openMaxMs);
    return line;
}

}  // namespace krovnik::platform
