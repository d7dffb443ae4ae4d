#pragma once

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace krovnik::platform {
template <class T>
class Fields;
class AudioClip;
class GameObject;
}  // namespace krovnik::platform

namespace krovnik {

struct Backgrounds {
    static void Describe(platform::Fields<Backgrounds>& f);
    int Episode = 0;
    std::vector<platform::GameObject*> Background;
    // The episode's own level music; none: the game's shared list.
    std::vector<std::shared_ptr<platform::AudioClip>> Music;
};

// Shows the open episode's background objects and hides the others when a level opens, and knows the
// episode's own music.
class BackgroundController : public platform::Behaviour {
public:
    static void Describe(platform::Fields<BackgroundController>& f);
    static inline platform::Ref<BackgroundController> Instance;

    std::vector<Backgrounds> Episodes;

    void OpenLevel(int level);
    // Shows `episode`'s background objects, hides the others', and starts decoding its pictures.
    void ShowEpisode(int episode);
    // Starts decoding `episode`'s background pictures and lets the other episodes' go (while its map shows).
    void PrepareEpisode(int episode);
    // The first non-empty music list of `episode`'s records, or null.
    const std::vector<std::shared_ptr<platform::AudioClip>>* MusicOf(int episode) const;

protected:
    void Awake() override;
};

}  // namespace krovnik
