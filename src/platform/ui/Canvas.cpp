/*
 * Lays out the enabled root canvases and gathers their graphics in drawing order. CollectGraphics
 * sorts the canvases, then for each one runs Layout before Collect; RenderAll draws that list, and
 * EventSystem walks it backwards to find what the pointer hits. OnEnable and OnDisable maintain
 * the shared list of live canvases that it starts from.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderContext.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace krovnik::platform {

namespace {
std::vector<Canvas*>& Live() {
    static std::vector<Canvas*> live;
    return live;
}
// Kept between calls to reuse their storage; both are cleared before filling.
std::vector<Canvas*> g_sorted;
std::vector<Graphic*> g_drawList;
std::uint64_t g_nextSerial = 1;

void SyncTree(Transform& t) {
    if (!t.gameObject().activeInHierarchy()) {
        return;
    }
    // A parent is synced before its children, whose rectangles depend on it. Inactive branches are
    // skipped whole.
    if (auto* rt = t.gameObject().GetComponent<RectTransform>()) {
        rt->Sync();
    }
    for (Transform* c : t.children()) {
        SyncTree(*c);
    }
}
}  // namespace

void Canvas::RequireComponents(GameObject& go) {
    if (go.GetComponent<RectTransform>() == nullptr) {
        go.AddComponent<RectTransform>();
    }
}

float Canvas::scaleFactor() const {
    float w = ReferenceResolution.x > 0 ? static_cast<float>(Screen::width()) / ReferenceResolution.x : 1.0f;
    float h = ReferenceResolution.y > 0 ? static_cast<float>(Screen::height()) / ReferenceResolution.y : 1.0f;
    float m = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    // Averaging logarithms balances doubling against halving. At 3840x1080 with a 1920x1080
    // reference and a match of 0.5, w is 2 and h is 1, giving 2^0.5, about 1.41.
    return std::exp2(std::log2(w) * (1.0f - m) + std::log2(h) * m);
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform().parent(); p != nullptr; p = p->parent()) {
        if (p->gameObject().GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

Canvas::~Canvas() {
    // Named explicitly, as virtual dispatch no longer applies here. It keeps a dangling pointer
    // out of the list and is harmless if already removed.
    Canvas::OnDisable();
}

void Canvas::OnEnable() {
    Live().push_back(this);
    // Each enabling takes a new serial, so a re-enabled canvas draws above others of equal
    // SortingOrder.
    _serial = g_nextSerial++;
}

void Canvas::OnDisable() {
    auto& l = Live();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void Canvas::Layout() {
    if (isRootCanvas()) {
        float s = scaleFactor();
        Transform& t = transform();
        Vector3 center{Screen::width() * 0.5f, Screen::height() * 0.5f, 0.0f};
        if (t.position() != center) {
            t.SetPosition(center);
        }
        if (t.localScale() != Vector3{s, s, 1.0f}) {
            t.SetLocalScale({s, s, 1.0f});
        }
        if (t.localRotation() != Quaternion{}) {
            t.SetLocalRotation({});
        }
        if (auto* rt = GetComponent<RectTransform>()) {
            rt->AnchorMin = rt->AnchorMax = {0.5f, 0.5f};
            rt->Pivot = {0.5f, 0.5f};
            // The size is in reference units, before scaling: 3840 pixels at a scale of 2 give
            // 1920.
            rt->SizeDelta = {Screen::width() / s, Screen::height() / s};
        }
    }
    for (Transform* c : transform().children()) {
        SyncTree(*c);
    }
}

void Canvas::Collect(GameObject& go, std::vector<Graphic*>& out) const {
    if (!go.activeInHierarchy()) {
        return;
    }
    // An object's own graphics precede its children's, so children appear on top.
    for (const auto& c : go.components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g != nullptr && g->isActiveAndEnabled()) {
            out.push_back(g);
        }
    }
    for (Transform* child : go.transform().children()) {
        Collect(child->gameObject(), out);
    }
}

// Appends to `out`; callers clear it first.
void Canvas::CollectGraphics(std::vector<Graphic*>& out) {
    g_sorted.clear();
    for (Canvas* c : Live()) {
        if (c->isRootCanvas()) {
            g_sorted.push_back(c);
        }
    }
    // The serial settles ties, since std::sort doesn't keep the order of equal elements.
    std::sort(g_sorted.begin(), g_sorted.end(), [](const Canvas* a, const Canvas* b) {
        return a->SortingOrder != b->SortingOrder ? a->SortingOrder < b->SortingOrder : a->_serial < b->_serial;
    });
    for (Canvas* c : g_sorted) {
        c->Layout();
        c->Collect(c->gameObject(), out);
    }
}

void Canvas::RenderAll(RenderContext& context) {
    g_drawList.clear();
    CollectGraphics(g_drawList);
    for (Graphic* g : g_drawList) {
        g->Render(context);
    }
}

}  // namespace krovnik::platform
