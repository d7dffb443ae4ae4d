#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {
template <class T>
class Fields;
class GameObject;
class AudioClip;
}  // namespace krovnik::platform

namespace krovnik {

// The meme layer's switchboard: a sound at every throw; a hit sound, hit marker and caption for every
// destroyed body; for pigs a random full-view effect, at most one start per second; score pop-ups.
class MlgManager : public platform::Behaviour {
public:
    static void Describe(platform::Fields<MlgManager>& f);
    static inline platform::Ref<MlgManager> Instance;

    std::vector<platform::GameObject*> Effects;
    std::shared_ptr<platform::AudioClip> HitmarkSound;
    std::shared_ptr<platform::AudioClip> ShootSound;

    MlgManager();

    void ShootEffect();
    void HitmarkEffect(platform::Vector3 pos);
    // Hit marker and caption; for a "Pig" also a random effect, at most one start per second.
    void OnTargetDestroyed(const std::string& objectTag, platform::Vector3 pos);
    void DestroyEffect(platform::Vector3 pos);
    void RandomEffect();
    void PlayRandomEffect();

protected:
    void Awake() override;

private:
    bool _canPlayEffect = true;
    platform::Ref<platform::GameObject> _lastPlayedEffect;
};

}  // namespace krovnik
