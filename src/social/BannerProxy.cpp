/*
 * Fetches a banner's description over HTTP, then its icon, and puts both on the view. Control runs
 * from CacheBanner to GetBanner to SetBanner, and a step that fails ends the chain. The reuse
 * deadline is shared through RunState, while the description and the cached flag belong to one
 * component. Since the deadline moves only after the icon has arrived, a failed fetch does not
 * hold back the next request.
 */
#include "social/BannerProxy.h"

#include <algorithm>
#include <cwchar>
#include <locale>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/services/Analytics.h"
#include "platform/services/BuildSettings.h"
#include "platform/services/Json.h"
#include "platform/services/Os.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "runtime/RunState.h"

namespace krovnik {

using namespace platform;

namespace {

struct BannerStatics {
    double adTime = 0.0;
};

double& AdTime() {
    return RunState<BannerStatics>().adTime;
}

// Upper case by Unicode's simple mappings (the C.UTF-8 locale), so "Свинья" becomes "СВИНЬЯ"; ASCII only
// when that locale is missing. Broken UTF-8 is passed through byte by byte.
std::string ToUpper(const std::string& s) {
    // Built once, on the first call; std::locale throws when the system lacks the named locale,
    // and the handler then falls back to the classic one.
    static const std::locale utf8 = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::exception&) {
            return std::locale::classic();
        }
    }();
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(utf8);
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length: 0xD0 >> 5 is 6, so two bytes. A stray
        // continuation byte such as 0x80 matches no case and gets 0, which marks it invalid.
        int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        char32_t cp = length == 1 ? c : length == 2 ? (c & 0x1f) : length == 3 ? (c & 0x0f) : (c & 0x07);
        // The length test comes first, so a sequence cut off by the end of the string is never
        // read past it.
        bool valid = length > 0 && i + length <= s.size();
        for (int k = 1; valid && k < length; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            valid = (cc & 0xc0) == 0x80;
            // Each continuation byte adds six bits: for "и" (D0 B8) the lead leaves 0x10, and 0x10
            // << 6 | 0x38 is 0x438. Its upper case, 0x418, is written back below as D0 98.
            cp = (cp << 6) | (cc & 0x3f);
        }
        if (!valid) {
            // Advances by one byte only, so a whole character right after a broken lead byte is
            // still recognised.
            out += s[i++];
            continue;
        }
        auto upper = static_cast<char32_t>(ctype.toupper(static_cast<wchar_t>(cp)));
        // The length is chosen anew from the converted character, because case mapping can change
        // it: U+0131 takes two bytes, its upper case "I" one.
        if (upper < 0x80) {
            out += static_cast<char>(upper);
        } else if (upper < 0x800) {
            out += static_cast<char>(0xc0 | (upper >> 6));
            out += static_cast<char>(0x80 | (upper & 0x3f));
        } else if (upper < 0x10000) {
            out += static_cast<char>(0xe0 | (upper >> 12));
            out += static_cast<char>(0x80 | ((upper >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (upper & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (upper >> 18));
            out += static_cast<char>(0x80 | ((upper >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((upper >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (upper & 0x3f));
        }
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// The first `n` characters of UTF-8 text (broken sequences count byte by byte).
std::string FirstCharacters(const std::string& s, std::size_t n) {
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < n && bytes < s.size(); ++k) {
        // Takes a lead byte together with the continuation bytes behind it, so the cut never falls
        // inside a character: two characters of "Свинья" are four bytes.
        do {
            ++bytes;
        } while (bytes < s.size() && (static_cast<unsigned char>(s[bytes]) & 0xc0) == 0x80);
    }
    return s.substr(0, bytes);
}

}  // namespace

BannerProxy::BannerProxy() {
    Bind("CacheBanner", &BannerProxy::CacheBanner);
    Bind("Open", &BannerProxy::Open);
}

std::string BannerProxy::Url() {
    const std::string& host = BuildSettings::Current().WebHost;
    return host.empty() ? std::string{} : host + "/assets/banner.php";
}

double BannerProxy::adTime() {
    return AdTime();
}

void BannerProxy::Awake() {
    Instance = this;
}

void BannerProxy::Start() {
    CacheBanner();
}

void BannerProxy::ShowBanner(bool active) {
    if (Banner != nullptr) {
        Banner->SetActive(active);
    }
}

void BannerProxy::CacheBanner() {
    // With a banner set at 10 s and an Interval of 15, calls before 25 s reuse it and a call at 25
    // s asks again. The deadline may come from another component; one that has not shown a banner
    // itself then hides its object instead of fetching.
    if (AdTime() > Time::time()) {
        ShowBanner(_isCached);
        return;
    }
    StartRoutine(GetBanner());
}

bool BannerObject::ReadReply(std::string_view text, BannerObject& banner) {
    JsonResult reply = Json::Parse(text);
    if (!reply || !reply.value.isDictionary()) {
        return false;
    }
    static constexpr const char* keys[] = {"name", "icon_url", "package_id"};
    // Paired with keys by index, so both arrays and the loop's count must change together.
    std::string* fields[] = {&banner.Name, &banner.IconUrl, &banner.PackageId};
    for (int i = 0; i < 3; ++i) {
        const JsonValue* member = reply.value.Find(keys[i]);
        if (member == nullptr || member->isNull()) {
            return false;
        }
        *fields[i] = member->ToString();
    }
    return true;
}

Routine BannerProxy::GetBanner() {
    // An empty address fails at once like an unreachable host: a build without a host shows no banner.
    HttpLimits limits = RequestLimits;
    // Works on a copy, so the icon download keeps its own bound; taking the minimum means a
    // smaller limit set in RequestLimits is not raised.
    limits.maxBodyBytes = std::min(limits.maxBodyBytes, MaxReplyBytes);
    HttpRequest request = HttpRequest::Post(Url(), {{"platform", Platform}, {"gameId", Id}}, limits);
    co_await request;
    if (request.isNetworkError() || request.isHttpError() || request.text().empty()) {
        ShowBanner(_isCached);
        co_return;
    }
    if (BannerObject::ReadReply(request.text(), _banner)) {
        StartRoutine(SetBanner());
    }
}

Routine BannerProxy::SetBanner() {
    HttpRequest request = HttpRequest::GetTexture(_banner.IconUrl, RequestLimits);
    co_await request;
    if (request.isNetworkError() || request.isHttpError()) {
        co_return;
    }
    if (Icon != nullptr) {
        Icon->Texture = request.TextureContent();
    }
    // The name is cut before it is converted, so the limit counts characters as received.
    if (Name != nullptr) {
        // The service may send a name of any length; the banner shows a line's worth, fitted to its frame.
        Name->Value = ToUpper(FirstCharacters(_banner.Name, MaxShownName));
    }
    ShowBanner(true);
    _isCached = true;
    // Counted from the icon's arrival, not from the request: asked at 10 s and finished at 12 s,
    // the banner is reused until 27 s.
    AdTime() = Time::time() + Interval;
}

void BannerProxy::Open() {
    // Uses the stored description, so the event carries the name uncut and in its original case,
    // unlike the label.
    Os::OpenStorePage(_banner.PackageId);
    Analytics::CustomEvent("Banner", {{"game", _banner.Name}});
}

}  // namespace krovnik
