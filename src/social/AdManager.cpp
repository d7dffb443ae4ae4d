/*
 * Connects the advertising SDK to the game. Start configures and initialises the SDK and registers
 * this object for its callbacks; ShowInterstitial asks later whether an advert can be shown, and
 * the callbacks turn the SDK's reports into muted sound and "Ads" events.
 */
#include "social/AdManager.h"

#include "platform/services/Analytics.h"
#include "platform/services/BuildSettings.h"
#include "platform/services/PlayerPrefs.h"
#include "runtime/AppRuntime.h"
#include "runtime/AudioUtility.h"

namespace krovnik {

using namespace platform;

namespace {

void SendAdsEvent(const char* what) {
    Analytics::CustomEvent("Ads", {{"interstitial", std::string(what)}});
}

}  // namespace

const std::string& AdManager::AppKey() {
    return BuildSettings::Current().AppKey;
}

const std::string& AdManager::AdNetworkName() {
    return BuildSettings::Current().AdNetworkName;
}

const std::string& AdManager::DisabledPartnerNetwork() {
    return BuildSettings::Current().DisabledPartnerNetwork;
}

// The comparison matters when another manager has registered itself in the meantime: its
// registration must survive this one's destruction.
AdManager::~AdManager() {
    // The SDK outlives the scene: it must not report to a manager that is gone.
    if (AdSdk::interstitialCallbacks() == this) {
        AdSdk::SetInterstitialCallbacks(nullptr);
    }
}

void AdManager::Awake() {
    Instance = this;
}

void AdManager::Start() {
    AdSdk::DisableNetwork(DisabledPartnerNetwork());
    AdSdk::DisableLocationPermissionCheck();
    AdSdk::DisableWriteExternalStoragePermissionCheck();
    // Consent needs a stored 1; a missing answer reads as 0, so the SDK then starts without
    // consent.
    bool consent = PlayerPrefs::GetInt("result_gdpr_sdk", 0) == 1;
    AdSdk::Initialize(AppKey(), AdSdk::INTERSTITIAL, consent);
    AdSdk::SetInterstitialCallbacks(this);
}

void AdManager::ShowInterstitial(float delay) {
    // Held by the runtime service, so a request outlives a scene change.
    AppRuntime::Invoke(
        [] {
            // Readiness is tested when the delay ends, not when it is requested; if nothing can be
            // shown then, the request lapses without a retry.
            if (AdSdk::CanShow(AdSdk::INTERSTITIAL)) {
                AdSdk::Show(AdSdk::INTERSTITIAL);
            }
        },
        delay);
}

void AdManager::onInterstitialLoaded(bool /*isPrecache*/) {}

void AdManager::onInterstitialFailedToLoad() {
    SendAdsEvent("Failed");
}

void AdManager::onInterstitialShown() {
    // Undone by UnMute in onInterstitialClosed.
    AudioUtility::Mute();
    SendAdsEvent("Impressions");
}

void AdManager::onInterstitialClicked() {
    SendAdsEvent("Clicks");
}

void AdManager::onInterstitialClosed() {
    AudioUtility::UnMute();
}

void AdManager::onInterstitialExpired() {}

}  // namespace krovnik
