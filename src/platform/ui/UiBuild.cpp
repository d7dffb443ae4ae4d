/*
 * Builds simple UI objects in code: AddText makes a child object and runs it through Place before
 * giving it a Text, while TrySprite turns a failed load into null.
 */
#include "platform/ui/UiBuild.h"

#include <exception>

#include "platform/content/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace krovnik::platform::ui_build {

std::shared_ptr<Sprite> TrySprite(std::string_view name) {
    try {
        return Assets::Load<Sprite>(name);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Anchors and pivot stay as they are, so a second call on the same object only overwrites its size
// and position.
RectTransform& Place(GameObject& go, Vector2 size, Vector2 at) {
    auto* rt = go.GetComponent<RectTransform>();
    if (rt == nullptr) {
        rt = go.AddComponent<RectTransform>();
    }
    rt->SizeDelta = size;
    rt->SetAnchoredPosition(at);
    return *rt;
}

Text* AddText(GameObject& parent, const char* name, const std::string& value, int size, Color color, Vector2 box,
              Vector2 at) {
    GameObject* go = GameObject::Create(name, &parent.transform());
    Place(*go, box, at);
    // The member defaults (size 14, upper left) are replaced here, while Font, Wrap and BestFit
    // keep theirs.
    auto* t = go->AddComponent<Text>();
    t->Value = value;
    t->FontSize = size;
    t->Alignment = TextAnchor::MiddleCenter;
    t->Color = color;
    t->RaycastTarget = false;
    return t;
}

}  // namespace krovnik::platform::ui_build
