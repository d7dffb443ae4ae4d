/*
 * Puts short captions on a canvas for a limited time and keeps their colour moving. A caption is
 * chosen from a list, written into an object taken from the ObjectPooler, placed at random, and
 * switched off by a routine once TextTime has passed. The colour takes a separate path: Update
 * writes FontColor into FontMaterial every frame, whether or not a caption is up. The last chosen
 * text is remembered across lists, so a choice from one affects the next choice from another.
 */
#include "meme/MlgText.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"
#include "runtime/ExtensionMethods.h"
#include "runtime/ObjectPooler.h"

namespace krovnik {

using namespace platform;

MlgTexts MlgTexts::Defaults() {
    // The order follows the members of MlgTexts: DestroyTarget first, then StartGame.
    return {{"U FOKIN WOT M89",
             "SONG NAME?",
             "GET REKT m986!",
             "SAMPLE TEXT",
             "360 NOSCOPE MASTER",
             "DAMN SON",
             "2SPOOKY5KIDS19+",
             "1v1 ME!",
             "SWAG ALERT",
             "TRIKSHOT CONFIRMED",
             "PLAYING HARD",
             "HARDSCOPE!",
             "LIEK N SUBSCREB",
             "WOOOOW",
             "GET NOSCOPED!",
             "2GUD4FAZE",
             "15/11 IGN TRICKSHOT CONFIRMED",
             "SURPRICE MOTHERFUCKER",
             "OWNED",
             "EUPHORIC AS F**K",
             "EAZY",
             "PUSSY DESTROYED",
             "HOLYSHIT"},
            {"WASTED", "#REKT", "TFW REKT", "R.I.P IN PEPERONNI", "FRIENDZONED"}};
}

void MlgText::Awake() {
    Instance = this;
}

void MlgText::Update() {
    if (!ColorCycle.empty() && ColorCycleSeconds > 0.0f) {
        // Kept in double so that the fraction stays fine after a long running time. With four
        // colours and 1.6 s a cycle, time 2.2 gives 1.375 turns, so along is 0.375 * 4 = 1.5:
        // halfway from colour 1 to colour 2.
        const double turns = Time::unscaledTime() / ColorCycleSeconds;
        const double along = (turns - std::floor(turns)) * static_cast<double>(ColorCycle.size());
        // The remainder keeps the index in range should the product round up to the size itself.
        const auto from = static_cast<std::size_t>(along) % ColorCycle.size();
        const Color& a = ColorCycle[from];
        // The last colour blends back into the first, so the cycle closes without a jump.
        const Color& b = ColorCycle[(from + 1) % ColorCycle.size()];
        const auto t = static_cast<float>(along - std::floor(along));
        FontColor = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    if (FontMaterial) {
        FontMaterial->Color = FontColor;
    }
}

std::string MlgText::GetRandomText(const std::vector<std::string>& texts) {
    // Proves that the drawing loop below can end; before the first choice, any caption will do.
    const bool anyOther = std::any_of(
        texts.begin(), texts.end(), [this](const std::string& s) { return !_hasLastShownText || s != _lastShownText; });
    if (!anyOther) {
        // Redrawing could never end: an empty list, or one whose every caption was the last one shown.
        if (texts.empty()) {
            Log::Error("MlgText: no caption to choose from");
            return {};
        }
        // The remembered text needs no update, as it already equals this caption.
        return texts.front();
    }
    std::string s;
    do {
        s = ExtensionMethods::RandomObject(texts);
    } while (_hasLastShownText && s == _lastShownText);
    // Recorded when chosen, not when shown; a text passed straight to ShowMlgText(const
    // std::string&) is not remembered.
    _lastShownText = s;
    _hasLastShownText = true;
    return s;
}

void MlgText::ShowMlgText(const std::string& sampleText) {
    if (!ObjectPooler::Instance) {
        Log::Error("MlgText: no ObjectPooler in the scene");
        return;
    }
    GameObject* obj = ObjectPooler::Instance->Instantiate("MlgText");
    if (obj == nullptr) {
        return;
    }
    Transform& t = obj->transform();
    // The parent comes first because scale, tilt and position are local to it. All three are set
    // each time, so nothing from an earlier use of the object remains.
    t.SetParent(ParentCanvas);
    t.SetLocalScale({1, 1, 1});
    const float angle = Random::Range(-MaxRotation, MaxRotation);
    t.SetLocalEulerAngles({0, 0, angle});
    const float x = Random::Range(-X, X);
    const float y = Random::Range(-Y, Y);
    t.SetLocalPosition({x, y, 0});
    if (auto* text = obj->GetComponent<Text>()) {
        text->Value = sampleText;
    }
    StartRoutine(RemoveText(obj));
}

void MlgText::ShowMlgText(const std::vector<std::string>& text) {
    ShowMlgText(GetRandomText(text));
}

Routine MlgText::RemoveText(GameObject* text) {
    // The object may be destroyed during the wait; the Ref lets the routine notice that, where the
    // raw pointer could not.
    Ref<GameObject> caption = text;
    co_await WaitForSeconds{TextTime};
    if (caption) {
        caption->SetActive(false);
    }
}

void MlgTexts::Describe(platform::Fields<MlgTexts>& f) {
    f("DestroyTarget", &MlgTexts::DestroyTarget);
    f("StartGame", &MlgTexts::StartGame);
}

void MlgText::Describe(platform::Fields<MlgText>& f) {
    f("Texts", &MlgText::Texts);
    f("FontColor", &MlgText::FontColor);
    f("FontMaterial", &MlgText::FontMaterial);
    f("ParentCanvas", &MlgText::ParentCanvas);
    f("TextTime", &MlgText::TextTime).Range(platform::kSeconds);
    f("MaxRotation", &MlgText::MaxRotation).Range(0, 360);
    f("X", &MlgText::X);
    f("Y", &MlgText::Y);
    f("ColorCycle", &MlgText::ColorCycle);
    f("ColorCycleSeconds", &MlgText::ColorCycleSeconds).Range(platform::kSeconds);
}

}  // namespace krovnik
