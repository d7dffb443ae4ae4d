#include "platform/ui/UiRegistration.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Fields.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvents.h"

namespace krovnik::platform {

template <>
struct EnumNames<TextAnchor> {
    static constexpr EnumName<TextAnchor> table[] = {
        {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight}};
};

template <>
struct EnumNames<EventTriggerType> {
    static constexpr EnumName<EventTriggerType> table[] = {
        {"PointerEnter", EventTriggerType::PointerEnter},
        {"PointerExit", EventTriggerType::PointerExit},
        {"PointerDown", EventTriggerType::PointerDown},
        {"PointerUp", EventTriggerType::PointerUp},
        {"PointerClick", EventTriggerType::PointerClick},
        {"Drag", EventTriggerType::Drag},
        {"Drop", EventTriggerType::Drop},
        {"Scroll", EventTriggerType::Scroll},
        {"UpdateSelected", EventTriggerType::UpdateSelected},
        {"Select", EventTriggerType::Select},
        {"Deselect", EventTriggerType::Deselect},
        {"Move", EventTriggerType::Move},
        {"InitializePotentialDrag", EventTriggerType::InitializePotentialDrag},
        {"BeginDrag", EventTriggerType::BeginDrag},
        {"EndDrag", EventTriggerType::EndDrag},
        {"Submit", EventTriggerType::Submit},
        {"Cancel", EventTriggerType::Cancel}};
};

// A by-name call's argument: none (null), true/false, an integer, a number or a string.
template <>
struct FieldKind<MethodArg> {
    static void Read(const Json& j, MethodArg& v, const FieldReader& at) {
        if (j.is_null()) {
            v = std::monostate{};
        } else if (j.is_boolean()) {
            v = j.get<bool>();
        } else if (j.is_number_integer()) {
            int n = 0;
            content_detail::ReadNumber(j, n, at);
            v = n;
        } else if (j.is_number()) {
            v = j.get<float>();
        } else if (j.is_string()) {
            v = j.get<std::string>();
        } else {
            at.Expected("null, true, false, a number or a string", j);
        }
    }
};

// [{"target": "/Game", "method": "Play", "argument": 3}, ...]: the event's calls from the scene file.
template <class... Args>
struct FieldKind<UiEvent<Args...>> {
    static void Read(const Json& j, UiEvent<Args...>& v, const FieldReader& at) {
        FieldKind<std::vector<PersistentCall>>::Read(j, v.persistentCalls, at);
    }
};

// [x, y, width, height]
template <>
struct FieldKind<Rect> {
    static void Read(const Json& j, Rect& v, const FieldReader& at) {
        float f[4];
        content_detail::ReadFloats(j, f, 4, 4, "[x, y, width, height]", at);
        v = {f[0], f[1], f[2], f[3]};
    }
};

// [x, y], set once the whole file is read, so the parents' layout and the object's transform stand.
template <>
struct FieldKind<RectTransform::FileAnchoredPosition> {
    static void Read(const Json& j, RectTransform::FileAnchoredPosition& v, const FieldReader& at) {
        FieldKind<Vector2>::Read(j, v.value, at);
        at.Defer([&v](const FieldReader& r) {
            if (auto* rt = r.holder()->GetComponent<RectTransform>()) {
                rt->SetAnchoredPosition(v.value);
            }
        });
    }
};

void PersistentCall::Describe(Fields<PersistentCall>& f) {
    f("target", &PersistentCall::target);
    f("method", &PersistentCall::method);
    f("argument", &PersistentCall::argument);
}

void EventTrigger::Entry::Describe(Fields<EventTrigger::Entry>& f) {
    f("eventID", &Entry::eventID);
    f("callback", &Entry::callback);
}

void Canvas::Describe(Fields<Canvas>& f) {
    f("referenceResolution", &Canvas::referenceResolution);
    f("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    f("sortingOrder", &Canvas::sortingOrder);
}

void RectTransform::Describe(Fields<RectTransform>& f) {
    f("anchorMin", &RectTransform::anchorMin);
    f("anchorMax", &RectTransform::anchorMax);
    f("pivot", &RectTransform::pivot);
    f("sizeDelta", &RectTransform::sizeDelta);
    f("anchoredPosition", &RectTransform::_fileAnchored);
}

namespace {
template <class T>
void DescribeGraphic(Fields<T>& f) {
    f("color", &Graphic::color);
    f("material", &Graphic::material);
    f("raycastTarget", &Graphic::raycastTarget);
}
}  // namespace

void Image::Describe(Fields<Image>& f) {
    DescribeGraphic(f);
    f("sprite", &Image::sprite);
    f("preserveAspect", &Image::preserveAspect);
}

void RawImage::Describe(Fields<RawImage>& f) {
    DescribeGraphic(f);
    f("texture", &RawImage::texture);
    f("uvRect", &RawImage::uvRect);
}

void Text::Describe(Fields<Text>& f) {
    DescribeGraphic(f);
    f("text", &Text::text);
    f("fontSize", &Text::fontSize);
    f("alignment", &Text::alignment);
    f("font", &Text::font);
    f("wrap", &Text::wrap);
    f("BestFit", &Text::BestFit);
    f("MinFontSize", &Text::MinFontSize);
}

void Button::Describe(Fields<Button>& f) {
    f("interactable", &Button::interactable);
    f("onClick", &Button::onClick);
    f("targetGraphic", &Button::targetGraphic);
    f("normalColor", &Button::normalColor);
    f("pressedColor", &Button::pressedColor);
    f("disabledColor", &Button::disabledColor);
}

void EventTrigger::Describe(Fields<EventTrigger>& f) {
    f("triggers", &EventTrigger::triggers);
}

void RegisterUiComponents() {
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<RectTransform>("RectTransform");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<RawImage>("RawImage");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<EventTrigger>("EventTrigger");
    ComponentRegistry::Register<Slider>("Slider");
}

}  // namespace krovnik::platform
