#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/services/AdSdk.h"

namespace krovnik {

// Sets up the advertising SDK with the stored consent, shows an interstitial after every finished level when
// one is ready, silences the game while it shows, and reports impressions, clicks and load failures.
class AdManager : public platform::Behaviour, public platform::InterstitialCallbacks {
public:
    static inline platform::Ref<AdManager> Instance;

    // Settings of the build (assets/settings/build.json). The key is never logged.
    static const std::string& AppKey();
    static const std::string& AdNetworkName();
    static const std::string& DisabledPartnerNetwork();

    ~AdManager() override;

    // Asks the SDK for an interstitial `delay` seconds of game time from now; every call asks once more.
    void ShowInterstitial(float delay);

    void onInterstitialLoaded(bool isPrecache) override;
    void onInterstitialFailedToLoad() override;
    void onInterstitialShown() override;
    void onInterstitialClicked() override;
    void onInterstitialClosed() override;
    void onInterstitialExpired() override;

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace krovnik
