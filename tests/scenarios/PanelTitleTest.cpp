/*
 * Checks that panel titles fit the header band painted into each panel's picture.
 * ExpectTitleInBand shows a panel, draws a frame so that the text gets its size, converts the
 * band's picture rows into world heights and compares them with the drawn line. The test runs it
 * on four panels of the game and then, in a separate world, on three panels of the GDPR scene.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "GameRig.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameRig;
using krovnik::test::SettingsDir;
using krovnik::test::TestWorld;

namespace {

// The coloured header band of every panel picture spans these rows (from its top) of the picture.
constexpr float kBandTop = 14.0f;
constexpr float kBandBottom = 84.0f;

// Every panel's title is drawn inside its header band, not across its edge.
void ExpectTitleInBand(const std::string& panelPath, const char* title) {
    SCOPED_TRACE(panelPath);
    GameObject* panel = GameObject::Find(panelPath);
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    GameObject* titleObject = GameObject::Find(panelPath + "/" + title);
    ASSERT_NE(titleObject, nullptr);
    auto* text = titleObject->GetComponent<Text>();
    auto* image = panel->GetComponent<Image>();
    ASSERT_TRUE(text != nullptr && image != nullptr && image->Sprite != nullptr);
    // Only the drawing is wanted, so the captured surface, which belongs to the caller, is freed
    // at once.
    SDL_FreeSurface(RenderSystem::current()->Capture());  // draws the title
    ASSERT_GT(text->preferredSize().y, 0.0f) << "the title was not drawn";

    Vector3 p[4];
    Vector3 t[4];
    panel->GetComponent<RectTransform>()->GetWorldCorners(p);
    text->rectTransform()->GetWorldCorners(t);
    const float panelHeight = p[1].y - p[0].y;
    const float rows = image->Sprite->rect.height;
    // Rows count down from the picture's top while y grows upwards, hence the subtraction. A
    // picture of 400 rows shown 200 units high has its band from 7 to 42 units below the top edge.
    const float bandTop = p[1].y - panelHeight * kBandTop / rows;
    const float bandBottom = p[1].y - panelHeight * kBandBottom / rows;
    // Middle-aligned: the drawn line is centred on the title's rectangle.
    const float perUnit = (t[1].y - t[0].y) / text->rectTransform()->rect().height;
    const float centre = (t[0].y + t[1].y) * 0.5f;
    // The preferred size is in the text's own units; perUnit brings it to world units, so the
    // comparison holds at any canvas scale.
    const float half = text->preferredSize().y * perUnit * 0.5f;
    // Half a unit of tolerance on both edges absorbs rounding.
    EXPECT_LE(centre + half, bandTop + 0.5f) << "'" << text->Value << "' rises above the band";
    EXPECT_GE(centre - half, bandBottom - 0.5f) << "'" << text->Value << "' hangs below the band";
    EXPECT_LE(text->preferredSize().x * perUnit, p[2].x - p[0].x);
}

TEST(PanelTitleTest, EveryPanelsTitleSitsInsideItsHeaderBand) {
    {
        // The inner block ends the rig before the second world below is created, so the two never
        // exist together.
        SettingsDir dir;
        GameRig rig(dir.path);
        LevelManager::Instance->SelectLevel(28, "28");  // the widest confirmation title
        for (const char* panel : {"/UI/PauseView", "/UI/ConfirmationView", "/UI/WinView", "/UI/LoseView"}) {
            ExpectTitleInBand(panel, "Caption");
        }
    }
    SettingsDir dir;
    TestWorld world(dir.path);
    RegisterGameComponents();
    ASSERT_TRUE(SceneManager::LoadSceneNow("GDPR"));
    // One step runs the freshly loaded scene before its panels are looked at.
    world.Step();
    for (const char* panel : {"/Canvas/MainPanel", "/Canvas/YesPanel", "/Canvas/NoPanel"}) {
        ExpectTitleInBand(panel, "Title");
    }
}

}  // namespace
