#pragma once

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"
#include "platform/render/Renderer.h"

namespace krovnik::platform {

template <class T>
class Fields;

// A fading strip behind a moving object: while enabled and emitting it drops a point whenever the object has
// moved minVertexDistance, and forgets points older than `time` seconds of game time. The newest end has
// startWidth and startColor.
class TrailRenderer final : public Renderer {
public:
    static void Describe(Fields<TrailRenderer>& f);
    float time = 5.0f;
    float startWidth = 0.1f;
    float endWidth = 0.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    float minVertexDistance = 0.1f;
    bool emitting = true;

    // Forgets every point.
    void Clear() { _points.clear(); }
    int positionCount() const { return static_cast<int>(_points.size()); }

    Bounds bounds() const override;
    void Render(RenderContext& context) override;

protected:
    void LateUpdate() override;

private:
    struct Point {
        Vector3 position;
        double time;
    };
    std::vector<Point> _points;  // oldest first
    std::vector<Vector3> _strip;
};

}  // namespace krovnik::platform
