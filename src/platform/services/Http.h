#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/schedule/AsyncOperation.h"
#include "platform/services/DecodedImage.h"

namespace krovnik::platform {

class Texture;

// Bounds of one request. The body cap holds for the decoded body, with or without a Content-Length.
struct HttpLimits {
    long connectTimeoutMs = 10000;
    long timeoutMs = 30000;  // the whole transfer, redirects included
    std::size_t maxBodyBytes = 4 * 1024 * 1024;
    long maxRedirects = 5;
    // A GetTexture picture that claims a wider or taller size is refused before it is decoded.
    std::uint32_t maxImageSide = DecodedImage::kMaxSide;
};

// Form fields of a POST, sent URL-encoded in the order given.
using HttpForm = std::vector<std::pair<std::string, std::string>>;

enum class HttpResult {
    InProgress,
    Success,              // a reply arrived (its status may still be an HTTP error)
    ConnectionError,      // no usable reply: refused address, connection, time-out, body cap, aborted
    DataProcessingError,  // a reply arrived but its body could not be used (an image that does not decode)
};

// One web request on libcurl's multi interface. It starts when made and advances only while the frame loop
// polls (Http::Poll, once per frame): no thread runs game code. A routine waits for it with `co_await request;`.
//
// Only http and https addresses are fetched, and redirects are followed only to http and https; anything else
// fails at once as a network error. Destroying or aborting a request in flight cancels its transfer, so a
// routine whose object goes away leaves nothing behind.
class HttpRequest final : public AsyncOperation {
public:
    static HttpRequest Get(std::string url, const HttpLimits& limits = {});
    // A form POST (application/x-www-form-urlencoded).
    static HttpRequest Post(std::string url, const HttpForm& form, const HttpLimits& limits = {});
    // A GET whose body is decoded into an image when the reply is not an HTTP error.
    static HttpRequest GetTexture(std::string url, const HttpLimits& limits = {});

    HttpRequest();
    HttpRequest(HttpRequest&& o) noexcept;
    HttpRequest& operator=(HttpRequest&& o) noexcept;
    ~HttpRequest() override;

    bool IsDone() const override;
    // Cancels the transfer; the request is then done with a network error "aborted".
    void Abort();

    const std::string& url() const;
    HttpResult result() const;
    // True when no usable reply came: see HttpResult::ConnectionError and DataProcessingError.
    bool isNetworkError() const;
    // True when a reply came with a status of 400 or more.
    bool isHttpError() const;
    // The status of the last reply; 0 when none came.
    long responseCode() const;
    // Empty on success; else what went wrong ("HTTP 500", "Couldn't connect to server", ...).
    const std::string& error() const;
    // The body as received (also for HTTP errors); empty while in flight and after a network error.
    const std::string& text() const;
    // The decoded image of a GetTexture request that succeeded, until taken; else nullptr.
    const DecodedImage* texture() const;
    // Takes the decoded image out of the request.
    std::unique_ptr<DecodedImage> TakeTexture();
    // The decoded image as a drawable Texture (made once, then shared); nullptr when there is none.
    std::shared_ptr<Texture> TextureContent();

    struct Transfer;

private:
    explicit HttpRequest(std::unique_ptr<Transfer> t);
    std::unique_ptr<Transfer> _t;
};

// The shared driver of all requests.
class Http {
public:
    // Advances every transfer without blocking and completes the finished ones.
    static void Poll();
    // Blocks up to `timeoutMs` until some transfer has news (or at once when none runs; a couple of
    // milliseconds while only pictures are being decoded). For tools and tests that have no frame loop to pace
    // them.
    static void Wait(int timeoutMs);
    static std::size_t activeRequests();
    // The frame loop's hook: polls at the start of every frame.
    static EngineSystem& FrameSystem();
};

}  // namespace krovnik::platform
