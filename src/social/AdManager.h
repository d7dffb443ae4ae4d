#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace krovnik {

// Sets up the advertising SDK with the stored consent, shows an interstitial after every finished level when
// one is ready, silences the game while it shows, and reports impressions, clicks and load failures.
class AdManager : public platform::Behaviour {
public:
    static inline platform::Ref<AdManager> Instance;

    void ShowInterstitial(float delay);

    void onInterstitialLoaded(bool isPrecache);
    void onInterstitialFailedToLoad();
    void onInterstitialShown();
    void onInterstitialClicked();
    void onInterstitialClosed();
    void onInterstitialExpired();

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace krovnik
