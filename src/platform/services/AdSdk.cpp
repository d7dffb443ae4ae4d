/*
 * Loads interstitial creatives from a folder one at a time and shows them full-screen, driven by
 * one state record per engine. A request sets a flag, and a persistent driver object does the load
 * in its Update, so loads run from there rather than inside the call that asked. A creative moves
 * from loaded to showing in Show and is dropped in Close, which requests the next one. State is
 * changed before the listener hears of it, so a listener that asks the SDK from inside a report
 * sees the new situation.
 */
#include "platform/services/AdSdk.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/content/Assets.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/services/BuildSettings.h"
#include "platform/services/Json.h"
#include "platform/services/Os.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace krovnik::platform {

namespace {

struct Creative {
    std::string name;
    std::shared_ptr<Texture> texture;
    // Has passed Os::IsAllowedAddress by the time LoadNext stores it here.
    std::string url;
    // Unscaled time at loading; expiry is measured from it, so a paused game still ages the
    // creative.
    double loadedAt = 0.0;
};

struct State {
    bool initialized = false;
    bool consent = false;
    // Differs from hasKey for a malformed key: hasKey is then true and keyOk false, and LoadNext
    // refuses to load.
    bool keyOk = false;
    bool hasKey = false;
    std::vector<std::string> disabledNetworks;
    bool locationCheck = true;
    bool storageCheck = true;
    // Not owned; the caller keeps it alive while it is registered.
    InterstitialCallbacks* callbacks = nullptr;
    std::optional<Creative> loaded;
    // Holds a value exactly while a creative counts as on screen. It blocks a second Show and
    // holds back loading until Close.
    std::optional<Creative> showing;
    // Unset means the default folder, resolved by Folder() at the time of use.
    std::optional<std::filesystem::path> folder;
    double lifetime = AdSdk::kDefaultCreativeLifetime;
    std::size_t next = 0;  // round-robin place in the folder
    bool loadRequested = false;
    Ref<GameObject> driver;
    Ref<GameObject> view;
};

// Per engine: a fresh engine (a test) must not see views or creatives of a torn-down one.
State& S() {
    // The object itself is static, so a reference from S() stays valid; a change of engine
    // replaces its contents, including the registered listener and any folder or lifetime that was
    // set.
    static State state;
    static std::uint64_t generation = 0;
    if (generation != Engine::generation()) {
        state = State{};
        generation = Engine::generation();
    }
    return state;
}

// Looks the listener up at the moment of the report, so one that was unregistered in the meantime
// is not called.
template <class F>
void Report(F&& f) {
    if (InterstitialCallbacks* cb = S().callbacks) {
        f(*cb);
    }
}

std::filesystem::path Folder() {
    return S().folder ? *S().folder : Assets::root() / "ads";
}

// The address a creative opens, from NAME.json beside NAME.png; empty (logged) when unusable.
std::string ReadAddress(const std::filesystem::path& png) {
    std::filesystem::path side = png;
    // NAME.png becomes NAME.json in the same folder.
    side.replace_extension(".json");
    std::ifstream in(side, std::ios::binary);
    if (!in) {
        Log::Error("AdSdk: creative " + Assets::DisplayPath(png) + " has no side file " + Assets::DisplayPath(side));
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    JsonResult parsed = Json::Parse(text.str());
    // A failed parse gives a null pointer here, so bad JSON, a missing member, a non-string and a
    // refused address all end in the one error below.
    const JsonValue* url = parsed ? parsed.value.Find("url") : nullptr;
    if (url == nullptr || !url->isString() || !Os::IsAllowedAddress(url->AsString())) {
        Log::Error("AdSdk: " + Assets::DisplayPath(side) + " must be an object with an http or https \"url\"");
        return {};
    }
    return url->AsString();
}

// Reads the folder afresh for each load. A folder that cannot be opened gives an empty list, which
// LoadNext reports as a failed load. The extension must match exactly, so a file ending in .PNG is
// passed over.
std::vector<std::filesystem::path> CreativeFiles() {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".png" && it->is_regular_file(ec)) {
            files.push_back(it->path());
        }
    }
    // Directory iteration has no defined order; the round-robin index in State::next means
    // something only if the same files come back in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

void LoadNext() {
    State& s = S();
    // The key is checked at load time rather than in Initialize, so a bad key reaches the listener
    // as an ordinary load failure.
    if (!s.keyOk) {
        Log::Error("AdSdk: the application key is missing or malformed; no advert is loaded");
        Report([](InterstitialCallbacks& cb) { cb.onInterstitialFailedToLoad(); });
        return;
    }
    std::vector<std::filesystem::path> files = CreativeFiles();
    for (std::size_t tried = 0; tried < files.size(); ++tried) {
        // Starts at the saved place and wraps, trying each file at most once: with 3 files and
        // next = 2 the order is 2, 0, 1.
        std::size_t index = (s.next + tried) % files.size();
        const std::filesystem::path& png = files[index];
        std::string url = ReadAddress(png);
        if (url.empty()) {
            continue;
        }
        std::shared_ptr<Texture> texture = Texture::Load(png);
        if (!texture) {
            continue;
        }
        // Only the creative that may show next is decoded, ahead of its showing.
        texture->preparedWithScene = false;
        texture->Prepare();
        // May equal the number of files; the modulo above brings it back to the first one, even if
        // the folder has shrunk since.
        s.next = index + 1;
        s.loaded = Creative{png.stem().string(), std::move(texture), std::move(url), Time::unscaledTime()};
        Report([](InterstitialCallbacks& cb) { cb.onInterstitialLoaded(false); });
        return;
    }
    Log::Warning("AdSdk: no interstitial creative could be loaded from " + Assets::DisplayPath(Folder()));
    Report([](InterstitialCallbacks& cb) { cb.onInterstitialFailedToLoad(); });
}

// The SDK's own object: loads when asked (a frame after the request) and expires stale creatives.
class AdSdkDriver final : public Behaviour {
protected:
    void Update() override {
        State& s = S();
        // Expiry sets the load flag, so the replacement is loaded further down in this same
        // Update.
        if (s.loaded && Time::unscaledTime() - s.loaded->loadedAt >= s.lifetime) {
            s.loaded.reset();
            s.loadRequested = true;
            Report([](InterstitialCallbacks& cb) { cb.onInterstitialExpired(); });
        }
        if (s.loadRequested && !s.showing) {
            // Cleared before the load: a failure is not retried every frame, and a request made by
            // the listener during the report survives until the next Update.
            s.loadRequested = false;
            LoadNext();
        }
    }
};

void RequestLoad() {
    State& s = S();
    s.loadRequested = true;
    // One driver serves all requests; it is created again if the earlier object is gone.
    if (!s.driver) {
        GameObject* driver = GameObject::Create("[AdSdk]");
        driver->AddComponent<AdSdkDriver>();
        SceneManager::DontDestroyOnLoad(driver);
        s.driver = driver;
    }
}

// Makes the object fill its parent: anchors in opposite corners with no extra size. The object
// must already have a RectTransform.
RectTransform& Stretch(GameObject& go) {
    auto* rt = go.GetComponent<RectTransform>();
    rt->AnchorMin = {0.0f, 0.0f};
    rt->AnchorMax = {1.0f, 1.0f};
    rt->SizeDelta = {0.0f, 0.0f};
    rt->SetAnchoredPosition({0.0f, 0.0f});
    return *rt;
}

std::shared_ptr<Sprite> CloseSprite() {
    try {
        // A sprite that fails to load must not keep the view from being built, as the player would
        // have no way to close it.
        return Assets::Load<Sprite>("sprites/ui/button_close");
    } catch (const std::exception&) {
        return nullptr;  // a plain square still closes
    }
}

// Screens of every shape show the whole creative at its own aspect, centred; the bars beside it repeat its
// edge columns (a wider screen) or rows (a narrower one), so that its background runs on to the screen's edges.
class CreativeFit final : public Behaviour {
public:
    RectTransform* picture = nullptr;
    RawImage* bars[2] = {nullptr, nullptr};
    float aspect = 16.0f / 9.0f;
    Vector2 texel{0.001f, 0.001f};  // one texel in uv units

    void Fit() {
        const float screen = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
        // The layout depends on the screen's aspect alone, so it is redone only when that changes.
        // _fitted starts at 0, which makes the first call lay everything out.
        if (screen == _fitted) {
            return;
        }
        _fitted = screen;
        // Canvas units: the screen is 1080 high.
        const float h = 1080.0f;
        const float w = h * screen;
        const bool wider = screen >= aspect;
        // For a 16:9 picture, a 2400x1080 screen gives w = 2400 and a picture of 1920x1080, with
        // side bars of 240 + 1 units. A 4:3 screen gives w = 1440 and a picture of 1440x810, with
        // bars of 135 + 1 above and below.
        const Vector2 size = wider ? Vector2{h * aspect, h} : Vector2{w, w / aspect};
        picture->SizeDelta = size;
        // A unit over the picture's edge: no seam between them.
        const float bar = (wider ? (w - size.x) : (h - size.y)) * 0.5f + 1.0f;
        for (int i = 0; i < 2; ++i) {
            RectTransform* rt = bars[i]->rectTransform();
            const float side = static_cast<float>(i);  // 0: left or bottom, 1: right or top
            if (wider) {
                rt->AnchorMin = {side, 0.0f};
                rt->AnchorMax = {side, 1.0f};
                // With anchor and pivot on the same side, the bar sits on the screen's edge and
                // grows inwards to the picture.
                rt->Pivot = {side, 0.5f};
                rt->SizeDelta = {bar, 0.0f};
                // One texel column stretched over the bar: for a picture 1920 wide, the left bar
                // takes u from 0 to 1/1920 and the right bar from 1919/1920 to 1.
                bars[i]->UvRect = {side * (1.0f - texel.x), 0.0f, texel.x, 1.0f};
            } else {
                rt->AnchorMin = {0.0f, side};
                rt->AnchorMax = {1.0f, side};
                rt->Pivot = {0.5f, side};
                rt->SizeDelta = {0.0f, bar};
                bars[i]->UvRect = {0.0f, side * (1.0f - texel.y), 1.0f, texel.y};
            }
            rt->SetAnchoredPosition({0.0f, 0.0f});
        }
    }

protected:
    void Update() override { Fit(); }

private:
    float _fitted = 0.0f;
};

// Builds the parts in the order backdrop, bars, picture, close button. The root survives scene
// loads, so Close has to destroy it.
GameObject* BuildView(const Creative& creative) {
    GameObject* root = GameObject::Create("[Interstitial]");
    SceneManager::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SortingOrder = 32000;  // over every canvas of the game

    // It takes every press that misses the picture.
    GameObject* backdrop = GameObject::Create("Backdrop", &root->transform());
    backdrop->AddComponent<Image>()->Color = Color::black();
    Stretch(*backdrop);

    auto* fit = root->AddComponent<CreativeFit>();
    for (int i = 0; i < 2; ++i) {
        GameObject* bar = GameObject::Create(i == 0 ? "Bar0" : "Bar1", &root->transform());
        fit->bars[i] = bar->AddComponent<RawImage>();
        fit->bars[i]->Texture = creative.texture;
        // Presses on the bars fall through to the backdrop and do not count as clicks on the
        // advert.
        fit->bars[i]->RaycastTarget = false;
    }

    GameObject* picture = GameObject::Create("Creative", &root->transform());
    auto* raw = picture->AddComponent<RawImage>();
    raw->Texture = creative.texture;
    picture->AddComponent<Button>()->OnClick.AddListener([] { AdSdk::Click(); });

    fit->picture = picture->GetComponent<RectTransform>();
    // Without a usable size, CreativeFit keeps its 16:9 aspect and default texel, which avoids
    // dividing by zero.
    if (creative.texture != nullptr && creative.texture->width() > 0 && creative.texture->height() > 0) {
        const auto tw = static_cast<float>(creative.texture->width());
        const auto th = static_cast<float>(creative.texture->height());
        fit->aspect = tw / th;
        fit->texel = {1.0f / tw, 1.0f / th};
    }
    // Laid out at once rather than at the first Update; the picture and both bars must be assigned
    // by now.
    fit->Fit();

    GameObject* close = GameObject::Create("Close", &root->transform());
    auto* image = close->AddComponent<Image>();
    image->Sprite = CloseSprite();
    auto* rt = close->GetComponent<RectTransform>();
    // Anchored and pivoted at the top right corner: the 120-unit button spans from 30 to 150 units
    // in from both edges.
    rt->AnchorMin = rt->AnchorMax = rt->Pivot = {1.0f, 1.0f};
    rt->SizeDelta = {120.0f, 120.0f};
    rt->SetAnchoredPosition({-30.0f, -30.0f});
    close->AddComponent<Button>()->OnClick.AddListener([] { AdSdk::Close(); });
    return root;
}

}  // namespace

void AdSdk::DisableNetwork(std::string_view network) {
    std::vector<std::string>& list = S().disabledNetworks;
    // Naming a network twice keeps one entry, so the count logged by Initialize is of distinct
    // names.
    if (std::find(list.begin(), list.end(), network) == list.end()) {
        list.emplace_back(network);
    }
}

void AdSdk::DisableLocationPermissionCheck() {
    S().locationCheck = false;
}

void AdSdk::DisableWriteExternalStoragePermissionCheck() {
    S().storageCheck = false;
}

void AdSdk::Initialize(std::string_view appKey, int adTypes, bool consent) {
    State& s = S();
    s.hasKey = !appKey.empty();
    s.keyOk = BuildSettings::IsAppKey(appKey);
    s.consent = consent;
    s.initialized = true;
    // What was set up, never the key itself.
    Log::Info(std::string("AdSdk: initialised; key ") + (s.keyOk ? "well-formed" : "missing or malformed") +
              ", personalised adverts " + (consent ? "allowed" : "not allowed") + ", " +
              std::to_string(s.disabledNetworks.size()) + " partner network(s) off");
    // Both bits of INTERSTITIAL (3) must be set: 1 or 2 alone starts no load, while 7 does.
    if ((adTypes & INTERSTITIAL) != INTERSTITIAL) {
        return;
    }
    // Initialising again leaves a loaded or shown creative in place; for a shown one, Close
    // requests the next load.
    if (!s.loaded && !s.showing) {
        RequestLoad();
    }
}

void AdSdk::SetInterstitialCallbacks(InterstitialCallbacks* callbacks) {
    S().callbacks = callbacks;
}

InterstitialCallbacks* AdSdk::interstitialCallbacks() {
    return S().callbacks;
}

bool AdSdk::CanShow(int adTypes) {
    State& s = S();
    // Checks the age itself, since the driver discards stale creatives just once per frame. With
    // the default 1800 seconds, a creative loaded at 100 can be shown until just before 1900.
    return adTypes == INTERSTITIAL && s.initialized && s.loaded && !s.showing &&
           Time::unscaledTime() - s.loaded->loadedAt < s.lifetime;
}

bool AdSdk::Show(int adTypes) {
    if (!CanShow(adTypes)) {
        return false;
    }
    State& s = S();
    s.showing = std::move(s.loaded);
    // Moving from an optional leaves it engaged with an emptied creative; without the reset,
    // loaded would still test as true.
    s.loaded.reset();
    s.view = BuildView(*s.showing);
    Report([](InterstitialCallbacks& cb) { cb.onInterstitialShown(); });
    return true;
}

bool AdSdk::isInitialized() {
    return S().initialized;
}

bool AdSdk::consent() {
    return S().consent;
}

bool AdSdk::hasAppKey() {
    return S().hasKey;
}

const std::vector<std::string>& AdSdk::disabledNetworks() {
    return S().disabledNetworks;
}

bool AdSdk::locationPermissionCheck() {
    return S().locationCheck;
}

bool AdSdk::writeExternalStoragePermissionCheck() {
    return S().storageCheck;
}

bool AdSdk::isShowing() {
    return S().showing.has_value();
}

// The advert stays on screen after a click, so several clicks are each reported until Close.
void AdSdk::Click() {
    State& s = S();
    if (!s.showing) {
        return;
    }
    Os::OpenURL(s.showing->url);
    Report([](InterstitialCallbacks& cb) { cb.onInterstitialClicked(); });
}

void AdSdk::Close() {
    State& s = S();
    if (!s.showing) {
        return;
    }
    // Clearing this first makes a second Close do nothing, so one showing gives one closed report.
    s.showing.reset();
    // The view may already be gone; the state is still brought to closed and the next load
    // requested.
    if (GameObject* view = s.view.get()) {
        Object::Destroy(view);
    }
    s.view = nullptr;
    RequestLoad();
    Report([](InterstitialCallbacks& cb) { cb.onInterstitialClosed(); });
}

std::string AdSdk::creativeAddress() {
    State& s = S();
    if (s.showing) {
        return s.showing->url;
    }
    return s.loaded ? s.loaded->url : std::string{};
}

// Takes effect at the next load; a creative already loaded or shown stays.
void AdSdk::SetCreativeFolder(std::filesystem::path folder) {
    S().folder = std::move(folder);
}

// Applies at once to a loaded creative too, because its age is compared with the current lifetime:
// shortening it can expire one that was still valid.
void AdSdk::SetCreativeLifetime(double seconds) {
    S().lifetime = seconds;
}

}  // namespace krovnik::platform
