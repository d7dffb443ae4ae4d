/*
 * Measures drawing a busy frame with the software renderer and decoding a large background
 * picture. The drawing benchmark fills a scene once, runs a frame and a first render to warm up,
 * and then renders the unchanged scene again and again, so game logic is not in the time. The
 * decoding benchmark needs no Application and works on a file from the assets folder.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/app/Application.h"
#include "platform/content/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/DecodedImage.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace krovnik::platform;

namespace {

// A level-sized frame: 300 sprites over three layers, 5 lines, 20 captions on a canvas, at 1280x720 with
// the software renderer.
void BuildScene() {
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 0, -10});
    // An orthographic size of 5 is half the height, so at 1280x720 the view is 10 units high and
    // about 17.8 wide. The sprite centres below lie inside it.
    camObj->AddComponent<Camera>()->OrthographicSize = 5;

    const char* layers[] = {"Background", "Default", "Foreground"};
    auto brick = Sprite::Create(Texture::Solid(50, 50, {180, 120, 60, 255}));
    // The alpha of 200 makes these sprites translucent, so they have to be blended with what is
    // behind them.
    auto pig = Sprite::Create(Texture::Solid(60, 60, {90, 200, 70, 200}));
    for (int i = 0; i < 300; ++i) {
        GameObject* go = GameObject::Create("Sprite");
        // Thirty columns by ten rows, the row by whole division: i = 61 is column 1 of row 2, at x
        // = -7.45 and y = -2.4.
        go->transform().SetPosition({-8.0f + static_cast<float>(i % 30) * 0.55f, -4.0f + (i / 30) * 0.8f, 0});
        go->transform().SetEulerAngles({0, 0, static_cast<float>(i * 7 % 90)});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->Sprite = i % 4 == 0 ? pig : brick;
        // The layer and order change from one sprite to the next, which gives 15 combinations and
        // makes the renderer sort instead of finding the sprites in drawing order.
        r->SortingLayerName = layers[i % 3];
        r->SortingOrder = i % 5;
    }
    for (int l = 0; l < 5; ++l) {
        auto* line = GameObject::Create("L")->AddComponent<LineRenderer>();
        line->SetPositionCount(15);
        for (int p = 0; p < 15; ++p) {
            // The squared term bends each line into a curve that has risen by 0.02 * 14 * 14 =
            // 3.92 at its last point.
            line->SetPosition(p, {-6.0f + p * 0.8f, -2.0f + l * 0.7f + 0.02f * p * p, 0});
        }
        line->SetWidth(0.08f);
        line->SortingLayerName = "Foreground";
    }
    GameObject* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    for (int t = 0; t < 20; ++t) {
        GameObject* go = GameObject::Create("T", &canvasObj->transform());
        auto* text = go->AddComponent<Text>();
        text->Value = "Caption ";
        text->Value += std::to_string(t);
        text->FontSize = 40;
        text->Color = Color::yellow();
        text->rectTransform()->SizeDelta = {400, 60};
        // Four columns by five rows: t = 7 is column 3 of row 1, at (650, -250).
        text->rectTransform()->SetAnchoredPosition({-700.0f + (t % 4) * 450.0f, -450.0f + (t / 4) * 200.0f});
    }
}

void BM_DrawFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    AppOptions options;
    options.headless = true;
    options.seed = 1;
    Application app(options);
    BuildScene();
    app.Frame(Application::kHeadlessFrameTime);
    // Taken after the Application is made, and used only while it lives.
    RenderSystem& render = *RenderSystem::current();
    render.Render();  // glyphs and textures made once, as in play
    for (auto _ : state) {
        render.Render();
    }
    state.SetLabel("300 sprites, 5 lines, 20 texts, 1280x720 software");
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);

// The largest pictures shipped: an episode's 2048x512 background layer, read and decoded as a worker does.
void BM_DecodeBackgroundLayer(benchmark::State& state) {
    const auto file = Assets::DefaultRoot() / "sprites" / "world" / "layer_near_ep1.png";
    for (auto _ : state) {
        std::string error;
        auto image = DecodedImage::DecodeFile(file, error);
        // SkipWithError does not leave the loop by itself; the break also keeps the null image
        // from being used below.
        if (image == nullptr) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(image->pixels());
    }
    state.SetLabel("2048x512 RGBA PNG");
}
BENCHMARK(BM_DecodeBackgroundLayer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
