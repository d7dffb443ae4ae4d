#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace krovnik::platform {

// What the advertising SDK reports about interstitials; the game registers one listener.
class InterstitialCallbacks {
public:
    virtual ~InterstitialCallbacks() = default;
    virtual void onInterstitialLoaded(bool isPrecache) = 0;
    virtual void onInterstitialFailedToLoad() = 0;
    virtual void onInterstitialShown() = 0;
    virtual void onInterstitialClicked() = 0;
    virtual void onInterstitialClosed() = 0;
    virtual void onInterstitialExpired() = 0;
};

// Our house-ad SDK. Its creatives are PNG pictures in a folder (assets/ads/ by default), each with a side file
// NAME.json {"url": "https://..."} naming the address that a tap on it opens.
//
// - Initialize starts loading in the background (from the next frame on): one creative at a time, the files
//   in name order, round and round. A folder with no usable creative, or a malformed application key, reports
//   a load failure; a creative that cannot be read is logged and skipped.
// - A loaded creative can be shown until it expires (CreativeLifetime seconds of real time after loading); then
//   the SDK reports it expired and loads the next one.
// - Show puts it full-screen over everything, on a canvas of its own that takes every press, in an object that
//   survives scene loads. A tap on the picture opens its address through Os and reports a click; the close
//   button removes the view, reports the close and loads the next creative.
// - Reports go to the listener on the main thread (shown: inside Show). Without a listener they are dropped.
// - The application key is only checked (well-formed or not): it is neither kept nor written to the log.
//
// State lives per engine: a new engine (a test) starts from an SDK that is not initialised.
class AdSdk {
public:
    static constexpr int INTERSTITIAL = 3;
    static constexpr double kDefaultCreativeLifetime = 30.0 * 60.0;

    // A partner network, by name, that is never used.
    static void DisableNetwork(std::string_view network);
    // The SDK neither checks nor asks for these permissions.
    static void DisableLocationPermissionCheck();
    static void DisableWriteExternalStoragePermissionCheck();
    // `adTypes` is a set of ad-type codes; only INTERSTITIAL is served. `consent`: personalised adverts allowed.
    // Initialising again takes the new key and consent and keeps a loaded creative.
    static void Initialize(std::string_view appKey, int adTypes, bool consent);
    // The listener, or nullptr for none. The caller keeps it alive or unregisters it first.
    static void SetInterstitialCallbacks(InterstitialCallbacks* callbacks);
    static InterstitialCallbacks* interstitialCallbacks();

    // True when an interstitial is loaded, not expired and none is on screen.
    static bool CanShow(int adTypes);
    // Shows the loaded interstitial; false (nothing shown) when CanShow is false.
    static bool Show(int adTypes);

    // What the game passed, for tests and diagnostics (never the key itself).
    static bool isInitialized();
    static bool consent();
    static bool hasAppKey();
    static const std::vector<std::string>& disabledNetworks();
    static bool locationPermissionCheck();
    static bool writeExternalStoragePermissionCheck();

    // The view on screen, and what its buttons do (tests press them through the UI or call these).
    static bool isShowing();
    static void Click();
    static void Close();
    // The address the shown or loaded creative opens; empty when there is none.
    static std::string creativeAddress();

    // Where creatives come from (default: the asset folder's "ads"), and how long one stays valid.
    static void SetCreativeFolder(std::filesystem::path folder);
    static void SetCreativeLifetime(double seconds);
};

}  // namespace krovnik::platform
