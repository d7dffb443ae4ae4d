#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace krovnik::platform {
class GameObject;
class RawImage;
class Text;
}  // namespace krovnik::platform

namespace krovnik {

struct BannerObject {
    std::string Name;
    std::string IconUrl;
    std::string PackageId;
};

// The start view's cross-promotion banner, fetched from the studio's web service and reused for Interval.
class BannerProxy : public platform::Behaviour {
public:
    static inline platform::Ref<BannerProxy> Instance;
    static constexpr const char* Platform = "Android";

    std::string Id = "1";
    float Interval = 15.0f;
    platform::GameObject* Banner = nullptr;
    platform::RawImage* Icon = nullptr;
    platform::Text* Name = nullptr;

    BannerProxy();

    // The studio's web host with the service's path.
    static std::string Url();
    void CacheBanner();
    platform::Routine GetBanner();
    platform::Routine SetBanner();
    void Open();

    const BannerObject& banner() const { return _banner; }
    bool isCached() const { return _isCached; }

protected:
    void Awake() override;
    void Start() override;

private:
    BannerObject _banner;
    bool _isCached = false;
    static inline double s_adTime = 0.0;
};

}  // namespace krovnik
