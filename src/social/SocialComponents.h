#pragma once

namespace krovnik {

// Registers the advert manager, the banner and the social buttons for scene files. Safe to call more than once.
void RegisterSocialComponents();

}  // namespace krovnik
