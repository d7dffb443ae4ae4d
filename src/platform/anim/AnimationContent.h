#pragma once

namespace krovnik::platform {

// Makes scene files able to name Animation and Animator components, animation clips ("animations/ShowPopup":
// assets/animations/ShowPopup.json) and animator controllers ("animators/Effect": assets/animators/Effect.json).
// Safe to call more than once.
void RegisterAnimationContent();

}  // namespace krovnik::platform
