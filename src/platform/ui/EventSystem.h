#pragma once

#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"
#include "platform/ui/UiEvents.h"

namespace krovnik::platform {

class GameObject;
class Graphic;
class RenderSystem;

// The primary pointer as the UI sees it in one frame.
struct PointerState {
    Vector2 position{};
    bool down = false;  // went down this frame
    bool held = false;
    bool up = false;  // went up this frame
};

// Routes the primary pointer to the UI at the end of each frame. The topmost raycast-target graphic under
// the pointer is hit; the nearest object from it up the hierarchy with a pointer handler (a button, an event
// trigger) takes the press, gets the up, and gets the click when the pointer comes up over it again. Enter
// and exit follow the handler under the pointer; a press that moves dragThreshold pixels starts a drag.
//
// It reads the pointer from Input, answers Input::IsPointerOverUi, and draws the UI through the render
// system's overlay.
class EventSystem final : public EngineSystem {
public:
    using PointerSource = std::function<PointerState()>;

    explicit EventSystem(RenderSystem* render = nullptr);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem* current() { return s_current; }

    float dragThreshold = 10.0f;

    // Where the pointer comes from each frame (Input by default); none: the UI gets no pointer.
    void SetPointerSource(PointerSource source) { _source = std::move(source); }
    void BeginFrame() override;
    void EndFrame() override;
    // One frame's pointer, handled now.
    void Process(const PointerState& pointer);

    // The topmost raycast-target graphic at the screen point, or null.
    Graphic* Raycast(Vector2 screenPoint);
    bool IsPointerOverGameObject(Vector2 screenPoint) { return Raycast(screenPoint) != nullptr; }
    // At the pointer's last known position.
    bool IsPointerOverGameObject() { return Raycast(_last.position) != nullptr; }
    // The object whose handlers a press on `from` goes to: it or its nearest ancestor with one.
    static GameObject* HandlerObject(GameObject* from);

private:
    void InstallQuery();
    void Send(GameObject* target, EventTriggerType kind, const PointerEventData& data);

    static inline EventSystem* s_current = nullptr;
    RenderSystem* _render = nullptr;
    PointerSource _source;
    PointerState _last;
    Ref<GameObject> _pressed;
    Ref<GameObject> _hover;
    Vector2 _pressPosition{};
    bool _dragging = false;
    std::vector<Graphic*> _graphics;
};

}  // namespace krovnik::platform
