#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/services/Http.h"

namespace krovnik::platform {
template <class T>
class Fields;
class GameObject;
class RawImage;
class Text;
}  // namespace krovnik::platform

namespace krovnik {

struct BannerObject {
    std::string Name;
    std::string IconUrl;
    std::string PackageId;

    // Reads the service's reply into `banner`, member by member in this order: those read before a missing or
    // null one stay. True when all three were read; false for a reply that is no JSON object or lacks one.
    static bool ReadReply(std::string_view text, BannerObject& banner);
};

// The start view's cross-promotion banner, fetched from the studio's web service and reused for Interval.
//
// A fetched banner is shown again without asking the service until Interval seconds of game time have passed
// (that deadline is shared by every BannerProxy of the run). A failed request, an HTTP error or an empty reply
// leaves Banner active only if this component showed a banner before; a reply that is not a JSON object or
// lacks one of "name", "icon_url", "package_id" (or has it null) ends the fetch and changes nothing on screen;
// an icon that cannot be fetched or decoded changes nothing on screen either. Nothing of this is logged.
class BannerProxy : public platform::Behaviour {
public:
    static void Describe(platform::Fields<BannerProxy>& f);
    static inline platform::Ref<BannerProxy> Instance;
    static constexpr const char* Platform = "Android";
    // Bounds of the banner request and the icon download (tests shorten them).
    // The reply is a few hundred bytes; a larger one is refused, since reading it is the frame's own work
    // (16 KiB of JSON take at most 1.5 ms of CPU, 1 MiB over 90: bench_net).
    static constexpr std::size_t MaxReplyBytes = 16 * 1024;
    // Characters of the promoted game's name that are shown at most.
    static constexpr std::size_t MaxShownName = 64;
    static inline platform::HttpLimits RequestLimits{5000, 10000, 1024 * 1024, 3, 1024};

    std::string Id = "1";
    float Interval = 15.0f;
    platform::GameObject* Banner = nullptr;
    platform::RawImage* Icon = nullptr;
    platform::Text* Name = nullptr;

    BannerProxy();

    // The studio's web host with the service's path; empty when the build has no host.
    static std::string Url();
    void CacheBanner();
    platform::Routine GetBanner();
    platform::Routine SetBanner();
    void Open();

    const BannerObject& banner() const { return _banner; }
    bool isCached() const { return _isCached; }
    // Game time until which the current banner is reused.
    static double adTime();

protected:
    void Awake() override;
    void Start() override;

private:
    void ShowBanner(bool active);

    BannerObject _banner;
    bool _isCached = false;
};

}  // namespace krovnik
