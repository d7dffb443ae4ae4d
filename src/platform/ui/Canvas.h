#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {

template <class T>
class Fields;

class Camera;
class GameObject;
class Graphic;
class RenderContext;

// A screen-space overlay: its tree of UI elements is drawn over every world layer, canvases in sortingOrder
// and, within one, in tree order (later siblings on top). Designers lay it out in units of a 1920x1080
// reference screen; the canvas scales that to the real screen (between matching width and height by
// matchWidthOrHeight, in log space). Every canvas of the game matches the height (1, the default): a screen
// of any shape is 1080 units high and as wide as its aspect makes it, so elements anchored to an edge keep
// their margins and centred ones their size. The canvas's own transform is kept at the screen's centre with that
// scale, so the world space of UI objects is the screen's pixel space (origin bottom-left).
//
// A canvas should sit on a root object. A canvas inside another one is drawn as part of its parent.
class Canvas final : public Behaviour {
public:
    static void Describe(Fields<Canvas>& f);
    Vector2 ReferenceResolution{1920.0f, 1080.0f};
    float MatchWidthOrHeight = 1.0f;
    int SortingOrder = 0;

    ~Canvas() override;
    static void RequireComponents(GameObject& go);

    float scaleFactor() const;
    // Overlay canvases draw without a camera; conversions take a null camera.
    Camera* worldCamera() const { return nullptr; }
    bool isRootCanvas() const;

    // Places the canvas on the screen and brings its elements' layout in step.
    void Layout();

    // Root canvases in drawing order, laid out, and every drawable graphic in drawing order.
    static void CollectGraphics(std::vector<Graphic*>& out);
    // Draws every root canvas (the render system's overlay).
    static void RenderAll(RenderContext& context);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Collect(GameObject& go, std::vector<Graphic*>& out) const;
    std::uint64_t _serial = 0;
};

}  // namespace krovnik::platform
