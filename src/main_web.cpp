#include <emscripten.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>
#include <unordered_set>
#include <vector>

#include "GameSetup.h"
#include "editor/SharedLevel.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/services/WebStorage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace krovnik::platform;

// clang-format off
// A parameter of the page's address, or an empty text.
EM_JS(char*, krovnik_page_parameter, (const char* name), {
    const text = new URLSearchParams(window.location.search).get(UTF8ToString(name)) || "";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

namespace {

AppOptions g_options;
int g_level = 0;
std::string g_code;
std::string g_editCode;

// The page's `name` parameter, or an empty text.
std::string TextParameter(const char* name) {
    char* raw = krovnik_page_parameter(name);
    std::string text = raw;
    free(raw);
    return text;
}

// The page's `name` parameter as a whole number; nothing when it is missing or not one.
std::optional<std::uint64_t> NumberParameter(const char* name) {
    std::string text = TextParameter(name);
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

void StartGame() {
    // Lives as long as the page: the browser's frames drive it after main has returned.
    auto* app = new Application(g_options);
    app->engine().AddSystem(&WebStorage::FrameSystem());
    if (g_level > 0) {
        krovnik::OpenLevelAtOnce(g_level);
    } else if (std::string why; !g_code.empty() && !krovnik::SharedLevel::OfferCodeAtOnce(g_code, why)) {
        Log::Error("The level code of the page's address cannot be read: " + why);
    } else if (!g_editCode.empty() && !krovnik::SharedLevel::EditCodeAtOnce(g_editCode, why)) {
        Log::Error("The level code of the page's address cannot be read: " + why);
    }
    app->Run();
}

}  // namespace

// What the UI shows now, for the page's tests and figures: every active button with its rectangle (and
// whether a press at its middle would work it) and every shown text with its size, in the view's pixels
// (origin top-left). The caller frees the text.
extern "C" EMSCRIPTEN_KEEPALIVE char* krovnik_ui_inventory() {
    nlohmann::json buttons = nlohmann::json::array();
    nlohmann::json texts = nlohmann::json::array();
    std::vector<Graphic*> graphics;
    Canvas::CollectGraphics(graphics);
    std::unordered_set<const Button*> seen;
    const float height = static_cast<float>(Screen::height());
    for (Graphic* g : graphics) {
        GameObject& go = g->gameObject();
        if (auto* text = dynamic_cast<Text*>(g); text != nullptr && !text->shownText().empty()) {
            texts.push_back({{"text", text->shownText()},
                             {"px", static_cast<float>(text->FontSize) * std::fabs(text->transform().lossyScale().y)}});
        }
        auto* button = go.GetComponent<Button>();
        auto* rt = go.GetComponent<RectTransform>();
        if (button == nullptr || rt == nullptr || !seen.insert(button).second || !button->isActiveAndEnabled()) {
            continue;
        }
        Vector3 c[4];
        rt->GetWorldCorners(c);
        float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
        float x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
        float y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        Transform* parent = go.transform().parent();
        // Whether a press at its middle reaches it, or something drawn over it takes the press.
        bool reached = false;
        if (EventSystem* events = EventSystem::current()) {
            Graphic* hit = events->Raycast({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f});
            reached = hit != nullptr && EventSystem::HandlerObject(&hit->gameObject()) == &go;
        }
        buttons.push_back({{"name", go.name()},
                           {"parent", parent != nullptr ? parent->gameObject().name() : ""},
                           {"interactable", button->IsInteractable() && reached},
                           {"x", x0},
                           {"y", height - y1},
                           {"w", x1 - x0},
                           {"h", y1 - y0}});
    }
    nlohmann::json out{{"view", {Screen::width(), Screen::height()}}, {"buttons", buttons}, {"texts", texts}};
    std::string text = out.dump();
    char* copy = static_cast<char*>(malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Where the named object plus (dx, dy) world units is drawn, in the view's pixels (origin top-left), into
// out[0..1]; false when there is no such object or no camera. For the page's tests, which pull the bands.
extern "C" EMSCRIPTEN_KEEPALIVE int krovnik_object_in_view(const char* name, float dx, float dy, float* out) {
    GameObject* go = GameObject::Find(name);
    Camera* cam = Camera::main();
    if (go == nullptr || cam == nullptr) {
        return 0;
    }
    Vector3 p = cam->WorldToScreenPoint(go->transform().position() + Vector3{dx, dy, 0.0f});
    out[0] = p.x;
    out[1] = static_cast<float>(Screen::height()) - p.y;
    return 1;
}

// The page's parameters do what the desktop's options do: ?seed=S fixes the random generator, ?level=N opens
// level N at once, ?play=CODE offers the level of a share code once the game scene stands, ?edit=CODE opens it in the
// editor; ?resolution=full keeps the device's full pixel density whatever the frame rate.
int main() {
    char* resolution = krovnik_page_parameter("resolution");
    Application::SetCanvasResolution(std::string(resolution) == "full");
    free(resolution);
    g_options.scene = "Startup";
    g_options.dataDir = "/krovnik";
    g_options.seed = NumberParameter("seed");
    if (auto level = NumberParameter("level"); level && *level > 0 && *level < 10000) {
        g_level = static_cast<int>(*level);
        g_options.scene = "Game";
    }
    g_code = TextParameter("play");
    g_editCode = TextParameter("edit");
    krovnik::RegisterGameComponents();
    WebStorage::Load(g_options.dataDir, StartGame);
    return 0;
}
