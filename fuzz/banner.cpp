// Replies of the banner service.
#include <cstddef>
#include <cstdint>

#include "FuzzGame.h"
#include "social/BannerProxy.h"

// Each input is parsed into a fresh object and the outcome ignored; the engine is not started
// here.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    krovnik::BannerObject banner;
    krovnik::BannerObject::ReadReply(krovnik::fuzz::Text(data, size), banner);
    return 0;
}
