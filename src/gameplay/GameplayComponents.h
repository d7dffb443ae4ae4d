#pragma once

namespace krovnik {

// Makes the gameplay components known to scene and prefab files.
void RegisterGameplayComponents();

}  // namespace krovnik
