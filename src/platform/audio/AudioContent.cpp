/*
 * Registers the audio source component and a loader that finds a clip's file by asset name. The
 * extensions are tried in order, so a .wav hides an .ogg of the same name; with neither file the
 * loader returns null, while a broken file throws from AudioClip::Load.
 */
#include "platform/audio/AudioContent.h"

#include <filesystem>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"

namespace krovnik::platform {

void RegisterAudioContent() {
    ComponentRegistry::Register<AudioSource>("AudioSource");
    Assets::RegisterLoader<AudioClip>([](std::string_view name) -> std::shared_ptr<AudioClip> {
        for (const char* extension : {".wav", ".ogg"}) {
            std::filesystem::path path = Assets::PathOf(name, extension);
            if (std::filesystem::is_regular_file(path)) {
                return AudioClip::Load(path, std::string(name));
            }
        }
        return nullptr;
    });
}

}  // namespace krovnik::platform
