#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/services/Http.h"
#include "platform/services/ImageDecoder.h"

namespace krovnik::platform {

// One request's state, shared by HttpRequest and the backend that carries it (libcurl, or the browser's fetch).
struct HttpRequest::Transfer {
    std::string url;
    HttpLimits limits;
    bool wantTexture = false;
    std::string postBody;  // URL-encoded form
    bool isPost = false;

    HttpResult result = HttpResult::InProgress;
    long responseCode = 0;
    std::string error;
    std::string body;
    std::unique_ptr<DecodedImage> texture;
    std::shared_ptr<Texture> drawable;
    // A texture reply's picture on the decoder's workers; the request is done once it is taken.
    ImageDecoder::Ticket decoding;

    // The backend's handle of the transfer in flight; null when none runs.
    void* handle = nullptr;

    ~Transfer();
    void Fail(HttpResult r, std::string message);
    // A reply arrived with `status` and `body`: an HTTP error, or a success whose image may still not decode.
    void Complete(long status);
    // Takes the decoded picture once the decoder has it (at once where it has no workers).
    void Settle();
};

namespace http_backend {
// Starts `t`, or fails it at once (a refused address, a backend that cannot start).
void Start(HttpRequest::Transfer& t);
// Cancels `t`'s transfer in flight, if any, and clears its handle.
void Release(HttpRequest::Transfer& t);
// Texture replies whose picture is still being decoded (Http::Wait waits a moment for them).
std::size_t DecodesInFlight();
}  // namespace http_backend

}  // namespace krovnik::platform
