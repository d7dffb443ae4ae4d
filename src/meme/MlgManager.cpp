/*
 * Turns game events into sounds, pooled markers, captions and full-view effects. Awake publishes
 * the object as Instance and also sets the frame rate and sleep policy. A destroyed target goes
 * through HitmarkEffect to a caption from MlgText, and a "Pig" goes on to RandomEffect, which
 * schedules PlayRandomEffect by name.
 */
#include "meme/MlgManager.h"

#include <algorithm>

#include "meme/MlgText.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "runtime/AppRuntime.h"
#include "runtime/AudioUtility.h"
#include "runtime/ExtensionMethods.h"
#include "runtime/ObjectPooler.h"

namespace krovnik {

using namespace platform;

MlgManager::MlgManager() {
    Bind("PlayRandomEffect", &MlgManager::PlayRandomEffect);
}

void MlgManager::Awake() {
    Instance = this;
    Application::SetTargetFrameRate(60);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
}

void MlgManager::ShootEffect() {
    AudioUtility::Instance()->PlayClip(ShootSound, false);
}

void MlgManager::HitmarkEffect(Vector3 pos) {
    AudioUtility::Instance()->PlayClip(HitmarkSound, false);
    // The sound plays even in a scene without a pooler; the marker is then left out.
    if (ObjectPooler::Instance) {
        ObjectPooler::Instance->Instantiate("Hitmark", pos);
    }
}

void MlgManager::OnTargetDestroyed(const std::string& objectTag, Vector3 pos) {
    HitmarkEffect(pos);
    if (MlgText::Instance) {
        MlgText& captions = *MlgText::Instance;
        captions.ShowMlgText(captions.GetRandomText(captions.Texts.DestroyTarget));
    }
    // The gate limits how often an effect is scheduled; the effect itself follows after
    // RandomEffect's own delay of 0.5 to 2 seconds. Pigs destroyed while the gate is closed still
    // get their marker and caption.
    if (_canPlayEffect && objectTag == "Pig") {
        RandomEffect();
        _canPlayEffect = false;
        // On the persistent runtime: the gate opens again even if this object is switched off meanwhile.
        Ref<MlgManager> self = this;
        AppRuntime::Invoke(
            [self] {
                // The object may be gone by the time the callback runs, hence the Ref instead of a
                // captured this.
                if (self) {
                    self->_canPlayEffect = true;
                }
            },
            1.0f);
    }
}

void MlgManager::DestroyEffect(Vector3 pos) {
    const int r = Random::Range(-10, 10);
    if (ObjectPooler::Instance) {
        ObjectPooler::Instance->Instantiate("Score", pos, Vector3{0, 0, static_cast<float>(r)});
    }
}

void MlgManager::RandomEffect() {
    Invoke("PlayRandomEffect", Random::Range(0.5f, 2.0f));
}

void MlgManager::PlayRandomEffect() {
    GameObject* last = _lastPlayedEffect.get();
    const bool anyOther = std::any_of(Effects.begin(), Effects.end(), [last](GameObject* e) { return e != last; });
    if (!anyOther) {
        // Redrawing could never end; the effect is skipped.
        Log::Error("MlgManager: Effects needs at least two different objects");
        return;
    }
    GameObject* e = nullptr;
    // Before an effect has played, last is null, so unassigned entries are redrawn here. Once one
    // has played, an unassigned entry can leave the loop, which the next check catches.
    do {
        e = ExtensionMethods::RandomObject(Effects);
    } while (e == last);
    if (e == nullptr) {
        Log::Error("MlgManager: an entry of Effects is not assigned");
        return;
    }
    e->SetActive(true);
    _lastPlayedEffect = e;
}

void MlgManager::Describe(platform::Fields<MlgManager>& f) {
    f("Effects", &MlgManager::Effects);
    f("HitmarkSound", &MlgManager::HitmarkSound);
    f("ShootSound", &MlgManager::ShootSound);
}

}  // namespace krovnik
