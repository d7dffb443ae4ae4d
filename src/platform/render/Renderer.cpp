/*
 * Keeps a shared list of the enabled renderers, which RenderSystem filters and sorts for each
 * frame, and applies the material tint.
 */
#include "platform/render/Renderer.h"

namespace krovnik::platform {

namespace {
std::vector<Renderer*>& Live() {
    static std::vector<Renderer*> live;
    return live;
}
std::uint64_t g_nextSerial = 1;
}  // namespace

const std::vector<Renderer*>& Renderer::live() {
    return Live();
}

Renderer::~Renderer() {
    Renderer::OnDisable();
}

void Renderer::OnEnable() {
    if (_liveIndex < 0) {
        _liveIndex = static_cast<int>(Live().size());
        Live().push_back(this);
    }
    _serial = g_nextSerial++;
}

// Removes in constant time by moving the last entry into the gap. With [A, B, C], disabling A
// gives [C, B] and C's index becomes 0. The index is reset to -1 last, which also works when the
// renderer is itself the last entry and makes a second call harmless.
void Renderer::OnDisable() {
    if (_liveIndex >= 0) {
        auto& l = Live();
        l[_liveIndex] = l.back();
        l[_liveIndex]->_liveIndex = _liveIndex;
        l.pop_back();
        _liveIndex = -1;
    }
}

Color Renderer::Tinted(Color c) const {
    if (!SharedMaterial) {
        return c;
    }
    const Color& m = SharedMaterial->Color;
    return {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
}

}  // namespace krovnik::platform
