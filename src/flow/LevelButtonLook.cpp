/*
 * Dresses a level-select button each time it is enabled. OnEnable takes the lock from the Button
 * on the same object and the win, best score and stars from LevelManager's stored progress, then
 * sets the picture, score label, star images and number to match. Nothing is cached, so progress
 * stored while the map was hidden shows the next time.
 */
#include "flow/LevelButtonLook.h"

#include "flow/LevelManager.h"
#include "gameplay/ScoreKeeper.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace krovnik {

using namespace platform;

void LevelButtonLook::Describe(Fields<LevelButtonLook>& f) {
    f("OpenSprite", &LevelButtonLook::OpenSprite);
    f("WonSprite", &LevelButtonLook::WonSprite);
    f("LockedSprite", &LevelButtonLook::LockedSprite);
    f("BestScoreLabel", &LevelButtonLook::BestScoreLabel);
    f("Stars", &LevelButtonLook::Stars);
    f("FullStarSprite", &LevelButtonLook::FullStarSprite);
    f("EmptyStarSprite", &LevelButtonLook::EmptyStarSprite);
}

std::string LevelButtonLook::BestText(int best) {
    if (best < 1'000'000) {
        return ScoreKeeper::Format(best);
    }
    const bool billions = best >= 1'000'000'000;
    // Cut, never rounded up: the button never shows more than was scored.
    const long long tenths = best * 10LL / (billions ? 1'000'000'000LL : 1'000'000LL);
    // The value counts tenths of the unit: 1,250,000 gives 12 and so "1.2M"; 2,147,483,647 gives
    // 21 and so "2.1B".
    std::string text = std::to_string(tenths / 10);
    // The decimal is dropped from 100 units on and when it is zero: 99,900,000 reads "99.9M",
    // 100,500,000 reads "100M" and 3,000,000 reads "3M".
    if (tenths < 1000 && tenths % 10 != 0) {
        text += "." + std::to_string(tenths % 10);
    }
    return text + (billions ? "B" : "M");
}

void LevelButtonLook::OnEnable() {
    auto* image = GetComponent<Image>();
    auto* button = GetComponent<Button>();
    if (image == nullptr || button == nullptr) {
        return;
    }
    int level = ParseLevelName(name());
    std::shared_ptr<Sprite> look = OpenSprite;
    // A locked button does not count as won even with a win in storage, so its stars and best
    // score stay hidden too. A name that is no number gives level 0, for which no progress is
    // read.
    const bool won = button->Interactable && level > 0 && LevelManager::IsLevelWon(level);
    if (!button->Interactable) {
        look = LockedSprite;
    } else if (won) {
        look = WonSprite;
    }
    if (BestScoreLabel != nullptr) {
        const int best = won ? LevelManager::LoadBestScore(level) : 0;
        BestScoreLabel->Value = best > 0 ? BestText(best) : "";
        BestScoreLabel->SetEnabled(best > 0);
    }
    const int stars = won ? LevelManager::EarnedStars(level) : 0;
    for (std::size_t i = 0; i < Stars.size(); ++i) {
        if (Image* star = Stars[i]) {
            star->SetEnabled(won);
            const auto& sprite = static_cast<int>(i) < stars ? FullStarSprite : EmptyStarSprite;
            // Without a sprite for this state the star keeps the picture it has.
            if (sprite) {
                star->Sprite = sprite;
            }
        }
    }
    if (look) {
        image->Sprite = look;
    }
    // The locked picture carries its padlock where the number would stand.
    if (auto* label = gameObject().GetComponentInChildren<Text>(true);
        label != nullptr && label != GetComponent<Text>() && label != BestScoreLabel) {
        label->SetEnabled(button->Interactable);
    }
}

}  // namespace krovnik
