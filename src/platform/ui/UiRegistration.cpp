/*
 * Connects the UI components to scene files. RegisterUiComponents ties each component type to the
 * name it is registered under, and the Describe methods bind file keys to members, some with a
 * permitted range. The FieldKind specialisations read the values that need their own JSON form:
 * call arguments, events, rectangles and anchored positions. An event's calls pass through two of
 * them, since the event reads a list of PersistentCall, whose Argument is then read as a
 * MethodArg.
 */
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

// A by-name call's argument: none (null), true/false, an integer, a number or a string.
template <>
struct FieldKind<MethodArg> {
    // The JSON type alone picks the alternative stored in the variant, so the way a number is
    // written matters: 3 becomes an int, 3.0 a float and "3" a string. The integer test must come
    // before is_number, which is true for integers as well; the other way round, 3 would arrive as
    // a float.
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
            float f = 0;
            content_detail::ReadNumber(j, f, at);
            v = f;
        } else if (j.is_string()) {
            v = j.get<std::string>();
        } else {
            at.Expected("null, true, false, a number or a string", j);
        }
    }
};

// [{"Target": "/Game", "Method": "Play", "Argument": 3}, ...]: the event's calls from the scene file.
template <class... Args>
struct FieldKind<UiEvent<Args...>> {
    static void Read(const Json& j, UiEvent<Args...>& v, const FieldReader& at) {
        // Only the scene-file calls are filled; listeners added in code live in a separate list
        // and are not touched.
        FieldKind<std::vector<PersistentCall>>::Read(j, v.persistentCalls, at);
    }
};

// [x, y, width, height]
template <>
struct FieldKind<Rect> {
    static void Read(const Json& j, Rect& v, const FieldReader& at) {
        // Both counts are 4, so the array has no defaults to fall back on: [0, 0, 0.5, 1] gives x
        // 0, y 0, width 0.5 and height 1.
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
        // The value is parsed now but applied later. The lambda holds v by reference, so the field
        // must stay at the same address until the deferred call has run.
        at.Defer([&v](const FieldReader& r) {
            if (auto* rt = r.holder()->GetComponent<RectTransform>()) {
                rt->SetAnchoredPosition(v.value);
            }
        });
    }
};

void PersistentCall::Describe(Fields<PersistentCall>& f) {
    f("Target", &PersistentCall::Target);
    f("Method", &PersistentCall::Method);
    f("Argument", &PersistentCall::Argument);
}

void EventTrigger::Entry::Describe(Fields<EventTrigger::Entry>& f) {
    f("EventID", &Entry::EventID);
    f("Callback", &Entry::Callback);
}

void Canvas::Describe(Fields<Canvas>& f) {
    f("ReferenceResolution", &Canvas::ReferenceResolution).Range(1, 1e4);
    f("MatchWidthOrHeight", &Canvas::MatchWidthOrHeight).Range(kFractions);
    f("SortingOrder", &Canvas::SortingOrder).Range(-32768, 32767);
}

void RectTransform::Describe(Fields<RectTransform>& f) {
    f("AnchorMin", &RectTransform::AnchorMin).Range(-10, 10);
    f("AnchorMax", &RectTransform::AnchorMax).Range(-10, 10);
    f("Pivot", &RectTransform::Pivot).Range(-10, 10);
    f("SizeDelta", &RectTransform::SizeDelta).Range(-1e4, 1e4);
    // Bound to a holding field of its own type rather than to a plain Vector2, which is what
    // selects the deferred reader above. SizeDelta has no such step and is stored directly.
    f("AnchoredPosition", &RectTransform::_fileAnchored).Range(-1e4, 1e4);
}

namespace {
// The fields that Image, RawImage and Text inherit from Graphic. It is a template because each
// component has its own Fields type, and T must derive from Graphic for these member pointers to
// apply.
template <class T>
void DescribeGraphic(Fields<T>& f) {
    f("Color", &Graphic::Color);
    f("Material", &Graphic::Material);
    f("RaycastTarget", &Graphic::RaycastTarget);
}
}  // namespace

void Image::Describe(Fields<Image>& f) {
    DescribeGraphic(f);
    f("Sprite", &Image::Sprite);
    f("PreserveAspect", &Image::PreserveAspect);
}

void RawImage::Describe(Fields<RawImage>& f) {
    DescribeGraphic(f);
    f("Texture", &RawImage::Texture);
    f("UvRect", &RawImage::UvRect).Range(-10, 10);
}

void Text::Describe(Fields<Text>& f) {
    DescribeGraphic(f);
    // The file key is "Text" although the member is Value; renaming the key would break existing
    // scene files, renaming the member would not.
    f("Text", &Text::Value);
    f("FontSize", &Text::FontSize).Range(1, 500);  // each line is one surface of this height
    f("Alignment", &Text::Alignment);
    f("Font", &Text::Font);
    f("Wrap", &Text::Wrap);
    f("BestFit", &Text::BestFit);
    f("MinFontSize", &Text::MinFontSize).Range(1, 500);
    f("OutlineColor", &Text::OutlineColor);
    // The lower bound 0 is also the default and means no outline.
    f("OutlineWidth", &Text::OutlineWidth).Range(0, 50);
}

void Button::Describe(Fields<Button>& f) {
    f("Interactable", &Button::Interactable);
    f("OnClick", &Button::OnClick);
    f("TargetGraphic", &Button::TargetGraphic);
    f("NormalColor", &Button::NormalColor);
    f("PressedColor", &Button::PressedColor);
    f("DisabledColor", &Button::DisabledColor);
}

void EventTrigger::Describe(Fields<EventTrigger>& f) {
    f("Triggers", &EventTrigger::Triggers);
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
