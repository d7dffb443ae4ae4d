#include "meme/MemeComponents.h"

#include "meme/MlgAnim.h"
#include "meme/MlgEffect.h"
#include "meme/MlgManager.h"
#include "meme/MlgMasterRace.h"
#include "meme/MlgText.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

namespace krovnik {

using platform::ComponentRegistry;
using platform::Fields;
using platform::kSeconds;

void MlgAnim::Describe(Fields<MlgAnim>& f) {
    f("EffectTime", &MlgAnim::EffectTime).Range(kSeconds);
    f("UseAnimationTime", &MlgAnim::UseAnimationTime);
}

void MlgEffect::Describe(Fields<MlgEffect>& f) {
    f("EffectTime", &MlgEffect::EffectTime).Range(kSeconds);
}

void MlgManager::Describe(Fields<MlgManager>& f) {
    f("Effects", &MlgManager::Effects);
    f("HitmarkSound", &MlgManager::HitmarkSound);
    f("ShootSound", &MlgManager::ShootSound);
}

void MlgContent::Describe(Fields<MlgContent>& f) {
    f("Real", &MlgContent::Real);
    f("Fake", &MlgContent::Fake);
}

void MlgMasterRace::Describe(Fields<MlgMasterRace>& f) {
    f("IsObjectOnly", &MlgMasterRace::IsObjectOnly);
    f("IsFakeObject", &MlgMasterRace::IsFakeObject);
    f("Content", &MlgMasterRace::Content);
}

void MlgTexts::Describe(Fields<MlgTexts>& f) {
    f("DestroyTarget", &MlgTexts::DestroyTarget);
    f("StartGame", &MlgTexts::StartGame);
}

void MlgText::Describe(Fields<MlgText>& f) {
    f("Texts", &MlgText::Texts);
    f("FontColor", &MlgText::FontColor);
    f("FontMaterial", &MlgText::FontMaterial);
    f("ParentCanvas", &MlgText::ParentCanvas);
    f("TextTime", &MlgText::TextTime).Range(kSeconds);
    f("MaxRotation", &MlgText::MaxRotation).Range(0, 360);
    f("X", &MlgText::X);
    f("Y", &MlgText::Y);
}

void RegisterMemeComponents() {
    ComponentRegistry::Register<MlgAnim>("MlgAnim");
    ComponentRegistry::Register<MlgEffect>("MlgEffect");
    ComponentRegistry::Register<MlgManager>("MlgManager");
    ComponentRegistry::Register<MlgMasterRace>("MlgMasterRace");
    ComponentRegistry::Register<MlgText>("MlgText");
}

}  // namespace krovnik
