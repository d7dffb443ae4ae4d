#include "social/SocialComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "social/AdManager.h"
#include "social/BannerProxy.h"
#include "social/SocialManager.h"

namespace krovnik {

using platform::ComponentRegistry;

// Here rather than in BannerProxy.cpp: that file reads banner replies with the services' Json class, whose name
// clashes with the field readers' Json alias.
void BannerProxy::Describe(platform::Fields<BannerProxy>& f) {
    f("Id", &BannerProxy::Id);
    f("Interval", &BannerProxy::Interval).Range(1, 86400);
    f("Banner", &BannerProxy::Banner);
    f("Icon", &BannerProxy::Icon);
    f("Name", &BannerProxy::Name);
}

void RegisterSocialComponents() {
    ComponentRegistry::Register<AdManager>("AdManager");
    ComponentRegistry::Register<BannerProxy>("BannerProxy");
    ComponentRegistry::Register<SocialManager>("SocialManager");
}

}  // namespace krovnik
