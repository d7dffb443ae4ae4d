/*
 * Holds the part of a request that does not depend on the backend. Get, Post and GetTexture fill a
 * Transfer and hand it to http_backend::Start; the backend later ends it through Complete or Fail.
 * A picture adds a second stage: Complete queues a decode and puts the result back to InProgress,
 * and Settle, called from IsDone, takes the image. After Complete nothing but IsDone moves that
 * stage on, so a caller must keep asking it. The Transfer lives on the heap because backends keep
 * its address while HttpRequest objects move.
 */
#include "platform/services/Http.h"

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/services/HttpTransfer.h"

namespace krovnik::platform {

namespace {

// As application/x-www-form-urlencoded wants it: everything but the unreserved characters percent-encoded.
void AppendEscaped(std::string& out, const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            // One escape per byte, high half first: a space (0x20) becomes "%20", not '+'. `c` is
            // unsigned, so both indexes stay within 0 to 15.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xf];
        }
    }
}

// The pairs ("a", "1&2") and ("b", "") give "a=1%262&b=". Each pair writes its '=', so even an
// empty first name leaves `out` non-empty for the separator test.
std::string EncodeForm(const HttpForm& form) {
    std::string out;
    for (const auto& [name, value] : form) {
        if (!out.empty()) {
            out += '&';
        }
        AppendEscaped(out, name);
        out += '=';
        AppendEscaped(out, value);
    }
    return out;
}

// Counts the Transfers whose `decoding` ticket is valid. The one increment in Complete is matched
// by a decrement wherever a ticket is given up: Settle, Fail or ~Transfer.
std::atomic<std::size_t> g_decodes{0};

class FramePoller : public EngineSystem {
public:
    void BeginFrame() override { Http::Poll(); }
};

}  // namespace

std::size_t http_backend::DecodesInFlight() {
    return g_decodes;
}

HttpRequest::Transfer::~Transfer() {
    // Comes first, while the members still exist: the backend may point at this object and into
    // postBody.
    http_backend::Release(*this);
    if (decoding.valid()) {
        --g_decodes;
    }
}

// Ends the request from any stage: refused in Start, broken off in flight, or aborted while its
// picture decodes. Dropping the ticket cancels a decode that has not begun. responseCode keeps its
// value.
void HttpRequest::Transfer::Fail(HttpResult r, std::string message) {
    http_backend::Release(*this);
    result = r;
    error = std::move(message);
    body.clear();
    texture.reset();
    drawable.reset();
    if (decoding.valid()) {
        decoding = {};
        --g_decodes;
    }
}

void HttpRequest::Transfer::Complete(long status) {
    // The backend's part is over, so `body` must be filled before this call. A 404 then ends as
    // Success with the error "HTTP 404", its body kept and no decode tried.
    http_backend::Release(*this);
    responseCode = status;
    result = HttpResult::Success;
    if (responseCode >= 400) {
        error = "HTTP " + std::to_string(responseCode);
        return;
    }
    if (wantTexture) {
        // Decoded off the main thread: a picture can take tens of milliseconds, a frame has sixteen.
        decoding = ImageDecoder::Decode(std::vector<std::uint8_t>(body.begin(), body.end()), limits.maxImageSide);
        ++g_decodes;
        result = HttpResult::InProgress;
        // Without workers this decodes at once, on this thread; with them it takes the picture
        // only if it is ready already.
        Settle();
    }
}

void HttpRequest::Transfer::Settle() {
    // Without workers a ticket never becomes ready by itself, so waiting for ready() would never
    // end; Take does the decoding instead.
    if (!decoding.valid() || (!decoding.ready() && ImageDecoder::HasWorkers())) {
        return;
    }
    ImageDecoder::Decoded d = decoding.Take();
    --g_decodes;
    result = HttpResult::Success;
    texture = std::move(d.image);
    if (!texture) {
        result = HttpResult::DataProcessingError;
        error = d.error;
    }
}

HttpRequest::HttpRequest() = default;
HttpRequest::HttpRequest(std::unique_ptr<Transfer> t) : _t(std::move(t)) {}
HttpRequest::HttpRequest(HttpRequest&& o) noexcept = default;
// Assigning over a request in flight destroys its old Transfer and so cancels that transfer.
HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept = default;
HttpRequest::~HttpRequest() = default;

HttpRequest HttpRequest::Get(std::string url, const HttpLimits& limits) {
    auto t = std::make_unique<Transfer>();
    t->url = std::move(url);
    t->limits = limits;
    // Start may fail the transfer at once, so the returned request can already be done.
    http_backend::Start(*t);
    return HttpRequest(std::move(t));
}

HttpRequest HttpRequest::Post(std::string url, const HttpForm& form, const HttpLimits& limits) {
    auto t = std::make_unique<Transfer>();
    t->url = std::move(url);
    t->limits = limits;
    t->isPost = true;
    t->postBody = EncodeForm(form);
    http_backend::Start(*t);
    return HttpRequest(std::move(t));
}

HttpRequest HttpRequest::GetTexture(std::string url, const HttpLimits& limits) {
    auto t = std::make_unique<Transfer>();
    t->url = std::move(url);
    t->limits = limits;
    t->wantTexture = true;
    http_backend::Start(*t);
    return HttpRequest(std::move(t));
}

// A moved-from or default request counts as done, so nothing waits on it forever.
bool HttpRequest::IsDone() const {
    if (_t) {
        _t->Settle();
    }
    return !_t || _t->result != HttpResult::InProgress;
}

void HttpRequest::Abort() {
    // A finished request keeps its result; one whose picture is still decoding counts as
    // InProgress and is aborted too.
    if (_t && _t->result == HttpResult::InProgress) {
        _t->Fail(HttpResult::ConnectionError, "aborted");
    }
}

namespace {
// The accessors return references, so a request without a Transfer needs an empty string that
// outlives the call.
const std::string kEmpty;
}

const std::string& HttpRequest::url() const {
    return _t ? _t->url : kEmpty;
}
HttpResult HttpRequest::result() const {
    return _t ? _t->result : HttpResult::ConnectionError;
}
bool HttpRequest::isNetworkError() const {
    HttpResult r = result();
    return r == HttpResult::ConnectionError || r == HttpResult::DataProcessingError;
}
bool HttpRequest::isHttpError() const {
    return result() == HttpResult::Success && responseCode() >= 400;
}
long HttpRequest::responseCode() const {
    return _t ? _t->responseCode : 0;
}
const std::string& HttpRequest::error() const {
    return _t ? _t->error : kEmpty;
}
const std::string& HttpRequest::text() const {
    return _t ? _t->body : kEmpty;
}
const DecodedImage* HttpRequest::texture() const {
    return _t ? _t->texture.get() : nullptr;
}
std::unique_ptr<DecodedImage> HttpRequest::TakeTexture() {
    return _t ? std::move(_t->texture) : nullptr;
}

std::shared_ptr<Texture> HttpRequest::TextureContent() {
    if (!_t) {
        return nullptr;
    }
    if (!_t->drawable && _t->texture) {
        // The surface moves into the Texture and the decoded image is dropped, so texture() and
        // TakeTexture() give null from here on. If TakeTexture came first, there is nothing to
        // draw and the result is null.
        _t->drawable = std::make_shared<Texture>(_t->texture->ReleaseSurface());
        _t->texture.reset();
    }
    return _t->drawable;
}

EngineSystem& Http::FrameSystem() {
    static FramePoller poller;
    return poller;
}

}  // namespace krovnik::platform
