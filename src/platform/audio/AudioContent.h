#pragma once

namespace krovnik::platform {

// Makes scene files able to name AudioSource components and sound assets: "sounds/shot" is
// assets/sounds/shot.wav, else shot.ogg. Safe to call more than once.
void RegisterAudioContent();

}  // namespace krovnik::platform
