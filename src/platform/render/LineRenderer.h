#pragma once

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"
#include "platform/render/Renderer.h"

namespace krovnik::platform {

template <class T>
class Fields;

// A strip through a list of points (world space, or the object's space without useWorldSpace), its width
// and colour running from the start values at the first point to the end values at the last.
class LineRenderer final : public Renderer {
public:
    static void Describe(Fields<LineRenderer>& f);
    float StartWidth = 0.1f;
    float EndWidth = 0.1f;
    Color StartColor = Color::white();
    Color EndColor = Color::white();
    bool UseWorldSpace = true;
    std::vector<Vector3> Positions;

    int positionCount() const { return static_cast<int>(Positions.size()); }
    // New points start at the origin; existing ones keep their place.
    void SetPositionCount(int count);
    // Out-of-range indices are logged and ignored.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetWidth(float width) { StartWidth = EndWidth = width; }
    void SetColor(Color c) { StartColor = EndColor = c; }

    Bounds bounds() const override;
    void Render(RenderContext& context) override;

private:
    std::vector<Vector3> _world;
};

}  // namespace krovnik::platform
