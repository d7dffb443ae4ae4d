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
    float Time = 5.0f;
    float StartWidth = 0.1f;
    float EndWidth = 0.0f;
    Color StartColor = Color::white();
    Color EndColor = Color::white();
    float MinVertexDistance = 0.1f;
    bool Emitting = true;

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
