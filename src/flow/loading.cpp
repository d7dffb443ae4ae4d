/*
 * Loads the GDPR scene while the stored result_gdpr is absent or zero, otherwise the Game scene.
 */
#include "flow/loading.h"

#include "platform/core/SceneManager.h"
#include "platform/services/PlayerPrefs.h"

namespace krovnik {

using namespace platform;

void loading::Start() {
    SceneManager::LoadScene(PlayerPrefs::GetInt("result_gdpr", 0) != 0 ? "Game" : "GDPR");
}

}  // namespace krovnik
