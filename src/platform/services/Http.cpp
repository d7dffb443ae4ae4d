/*
 * Runs HTTP transfers without blocking, through one libcurl multi handle shared by the process. A
 * request checks its address, queues an easy handle and returns at once; Http::Poll then moves the
 * queued transfers forward and hands each completed one to Finish, which sets the result and
 * decodes a wanted image. Nothing progresses unless Poll is called, which the frame system does at
 * the start of a frame. The shared state has no lock, so requests and Poll belong on one thread.
 */
#include "platform/services/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "platform/render/Texture.h"

namespace krovnik::platform {

// Lives on the heap because libcurl and the driver's list hold its address: moving an HttpRequest
// moves only the pointer, never this object.
struct HttpRequest::Transfer {
    std::string url;
    HttpLimits limits;
    bool wantTexture = false;
    std::string postBody;
    bool isPost = false;

    CURL* easy = nullptr;
    bool inMulti = false;
    // Lets Finish tell a transfer stopped by WriteBody's limit from other failures, which libcurl
    // would report as a plain write error.
    bool overCap = false;
    char curlError[CURL_ERROR_SIZE] = {};

    HttpResult result = HttpResult::InProgress;
    long responseCode = 0;
    std::string error;
    std::string body;
    std::unique_ptr<DecodedImage> texture;
    std::shared_ptr<Texture> drawable;

    ~Transfer();
    void Fail(HttpResult r, std::string message);
    void Finish(CURLcode code);
    void Release();
};

namespace {

struct Driver {
    CURLM* multi = nullptr;
    // Not owning: a Transfer is listed exactly while it is in the multi handle, and Release takes
    // it out before it is destroyed.
    std::vector<HttpRequest::Transfer*> active;

    Driver() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
};

// Never destroyed: requests that outlive main's return (statics) must still find it.
Driver& TheDriver() {
    static Driver* d = new Driver();
    return *d;
}

class FramePoller : public EngineSystem {
public:
    void BeginFrame() override { Http::Poll(); }
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<HttpRequest::Transfer*>(user);
    std::size_t n = size * count;
    // Tested before appending, so the body never passes the limit. With a limit of 100 and 90
    // bytes stored, 10 more are accepted and 11 abort the transfer.
    if (t->body.size() + n > t->limits.maxBodyBytes) {
        t->overCap = true;
        return 0;  // makes libcurl abort the transfer
    }
    t->body.append(data, n);
    return n;
}

// Refuses what is not a well-formed http or https address before libcurl sees it.
std::string CheckAddress(const std::string& url) {
    CURLU* u = curl_url();
    if (u == nullptr) {
        return "out of memory";
    }
    std::string problem;
    // The flag lets libcurl parse schemes it does not support, so that the check below can refuse
    // them by name.
    CURLUcode rc = curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (rc != CURLUE_OK) {
        problem = std::string("malformed address: ") + curl_url_strerror(rc);
    } else {
        char* scheme = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || scheme == nullptr) {
            problem = "address without a scheme";
        } else {
            std::string s = scheme;
            std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
            if (s != "http" && s != "https") {
                problem = "scheme '" + s + "' is not allowed (only http and https)";
            }
        }
        curl_free(scheme);
    }
    curl_url_cleanup(u);
    return problem;
}

// A failure here does not throw: the request comes back already done, with ConnectionError and a
// message, and never enters the active list.
void Start(HttpRequest::Transfer& t) {
    if (std::string problem = CheckAddress(t.url); !problem.empty()) {
        t.Fail(HttpResult::ConnectionError, problem);
        return;
    }
    Driver& d = TheDriver();
    t.easy = curl_easy_init();
    if (t.easy == nullptr || d.multi == nullptr) {
        t.Fail(HttpResult::ConnectionError, "libcurl could not be started");
        return;
    }
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    // Poll gets the Transfer back from a completed handle through this pointer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.curlError);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // CheckAddress sees only the first address; this holds redirect targets to the same two
    // schemes.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, t.limits.maxRedirects);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.limits.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t.limits.timeoutMs);
    // Stops early when the server announces a length above the limit; WriteBody counts the bytes
    // for replies that announce none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limits.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Krovnik");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    if (t.isPost) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size()));
        // libcurl keeps this pointer and makes no copy, so postBody must stay unchanged until the
        // handle is released.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.postBody.c_str());
    }
    if (curl_multi_add_handle(d.multi, e) != CURLM_OK) {
        t.Fail(HttpResult::ConnectionError, "libcurl could not queue the request");
        return;
    }
    t.inMulti = true;
    d.active.push_back(&t);
}

// Names and values are percent-escaped, so separators inside them survive: the pair "a b" and
// "1&2" becomes a%20b=1%262.
std::string EncodeForm(const HttpForm& form) {
    std::string out;
    for (const auto& [name, value] : form) {
        if (!out.empty()) {
            out += '&';
        }
        char* n = curl_easy_escape(nullptr, name.data(), static_cast<int>(name.size()));
        char* v = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
        if (n != nullptr) {
            out += n;
        }
        out += '=';
        if (v != nullptr) {
            out += v;
        }
        curl_free(n);
        curl_free(v);
    }
    return out;
}

}  // namespace

HttpRequest::Transfer::~Transfer() {
    Release();
}

// The handle leaves the multi handle before it is cleaned up, as libcurl requires. Clearing `easy`
// makes a second call harmless, which happens whenever the destructor follows Fail or Finish.
void HttpRequest::Transfer::Release() {
    if (easy == nullptr) {
        return;
    }
    Driver& d = TheDriver();
    if (inMulti) {
        curl_multi_remove_handle(d.multi, easy);
        inMulti = false;
        std::erase(d.active, this);
    }
    curl_easy_cleanup(easy);
    easy = nullptr;
}

void HttpRequest::Transfer::Fail(HttpResult r, std::string message) {
    Release();
    result = r;
    error = std::move(message);
    body.clear();
    texture.reset();
    drawable.reset();
}

void HttpRequest::Transfer::Finish(CURLcode code) {
    // Read first, because both Fail and Release destroy the handle. A reply refused for its size
    // therefore still has its response code.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode);
    if (overCap || code == CURLE_FILESIZE_EXCEEDED) {
        Fail(HttpResult::ConnectionError, "reply body larger than " + std::to_string(limits.maxBodyBytes) + " bytes");
        return;
    }
    if (code != CURLE_OK) {
        Fail(HttpResult::ConnectionError, curlError[0] != '\0' ? std::string(curlError) : curl_easy_strerror(code));
        return;
    }
    Release();
    result = HttpResult::Success;
    // An HTTP error is still a completed transfer: a 404 gives Success, the error "HTTP 404" and
    // the server's body as text, and no image decoding is tried.
    if (responseCode >= 400) {
        error = "HTTP " + std::to_string(responseCode);
        return;
    }
    if (wantTexture) {
        std::string problem;
        texture = DecodedImage::Decode(body.data(), body.size(), problem, limits.maxImageSide);
        if (!texture) {
            result = HttpResult::DataProcessingError;
            error = problem;
        }
    }
}

HttpRequest::HttpRequest() = default;
HttpRequest::HttpRequest(std::unique_ptr<Transfer> t) : _t(std::move(t)) {}
HttpRequest::HttpRequest(HttpRequest&& o) noexcept = default;
HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept = default;
HttpRequest::~HttpRequest() = default;

HttpRequest HttpRequest::Get(std::string url, const HttpLimits& limits) {
    auto t = std::make_unique<Transfer>();
    t->url = std::move(url);
    t->limits = limits;
    Start(*t);
    return HttpRequest(std::move(t));
}

HttpRequest HttpRequest::Post(std::string url, const HttpForm& form, const HttpLimits& limits) {
    auto t = std::make_unique<Transfer>();
    t->url = std::move(url);
    t->limits = limits;
    t->isPost = true;
    t->postBody = EncodeForm(form);
    Start(*t);
    return HttpRequest(std::move(t));
}

HttpRequest HttpRequest::GetTexture(std::string url, const HttpLimits& limits) {
    auto t = std::make_unique<Transfer>();
    t->url = std::move(url);
    t->limits = limits;
    t->wantTexture = true;
    Start(*t);
    return HttpRequest(std::move(t));
}

// A moved-from or default request counts as done, so nothing waits on it forever.
bool HttpRequest::IsDone() const {
    return !_t || _t->result != HttpResult::InProgress;
}

// Does nothing once the request is done, so a late call cannot discard a reply that has arrived.
void HttpRequest::Abort() {
    if (_t && _t->result == HttpResult::InProgress) {
        _t->Fail(HttpResult::ConnectionError, "aborted");
    }
}

namespace {
const std::string kEmpty;
}

const std::string& HttpRequest::url() const {
    return _t ? _t->url : kEmpty;
}
HttpResult HttpRequest::result() const {
    return _t ? _t->result : HttpResult::ConnectionError;
}
// A default or moved-from request also answers true, since result() reports ConnectionError for
// it.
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
// Moves the image out, so a second call gives nullptr, and so does TextureContent unless it had
// already made its texture.
std::unique_ptr<DecodedImage> HttpRequest::TakeTexture() {
    return _t ? std::move(_t->texture) : nullptr;
}

// The first call moves the decoded pixels into a Texture and drops the image, so texture() and
// TakeTexture() give nullptr from then on. Later calls share that same Texture.
std::shared_ptr<Texture> HttpRequest::TextureContent() {
    if (!_t) {
        return nullptr;
    }
    if (!_t->drawable && _t->texture) {
        _t->drawable = std::make_shared<Texture>(_t->texture->ReleaseSurface());
        _t->texture.reset();
    }
    return _t->drawable;
}

void Http::Poll() {
    Driver& d = TheDriver();
    if (d.active.empty()) {
        return;
    }
    int running = 0;
    curl_multi_perform(d.multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(d.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) {
            continue;
        }
        HttpRequest::Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (t != nullptr) {
            // Finish removes the handle from the multi handle, which invalidates `msg`; the result
            // code is passed by value and `msg` is not read again.
            t->Finish(msg->data.result);
        }
    }
}

// Sleeps until there is network activity or the time is up, but completes nothing itself: a
// waiting loop must call Poll as well. A negative timeout counts as 0.
void Http::Wait(int timeoutMs) {
    Driver& d = TheDriver();
    if (d.active.empty()) {
        return;
    }
    curl_multi_poll(d.multi, nullptr, 0, std::max(timeoutMs, 0), nullptr);
}

std::size_t Http::activeRequests() {
    return TheDriver().active.size();
}

EngineSystem& Http::FrameSystem() {
    static FramePoller poller;
    return poller;
}

}  // namespace krovnik::platform
