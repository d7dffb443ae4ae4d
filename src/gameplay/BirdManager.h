#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace krovnik::platform {
class GameObject;
}

namespace krovnik::platform {
template <class T>
class Fields;
}  // namespace krovnik::platform

namespace krovnik {

class Level;

// Creates the level's roster from the bird pools, shuffles and lines it up, splits cluster birds and clears the
// roster when a level ends.
class BirdManager : public platform::Behaviour {
public:
    static void Describe(platform::Fields<BirdManager>& f);
    static inline platform::Ref<BirdManager> Instance;

    platform::GameObject* BirdSpawn = nullptr;
    float SpeedMultiplier = 1.5f;
    float ReplicaOffset = 2.0f;
    int ClusterAmount = 3;

    void InstantiateBirds(Level& level);
    void DeactivateAll();
    static int GetLevelBirdCount(const Level& level);
    std::vector<platform::GameObject*>& GetCurrentLevelBirds() { return _currentLevelBirds; }
    void SpawnCluster(platform::GameObject& parent);

protected:
    void Awake() override;

private:
    std::vector<platform::GameObject*> _currentLevelBirds;
};

}  // namespace krovnik
