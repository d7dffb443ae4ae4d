/*
 * Carries the requests over one shared libcurl multi handle, with libcurl itself bound only when a
 * request first needs it. Start checks the address, ties a CurlTransfer to the request and queues
 * it; Poll then moves the queued transfers forward and passes finished ones to Finish, which turns
 * libcurl's verdict into Fail or Complete on the request. Release takes a transfer out of the
 * driver and frees it. The shared state has no lock, so these calls belong on one thread.
 */
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/core/LateLibrary.h"
#include "platform/services/HttpTransfer.h"

namespace krovnik::platform {

namespace {

// The functions of libcurl that requests use, bound when the first request starts: most runs make none.
struct CurlApi {
    // The pointer types come from curl's own declarations, so calls through them are checked like
    // direct ones.
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) url_set = nullptr;
    decltype(&curl_url_get) url_get = nullptr;
    decltype(&curl_url_strerror) url_strerror = nullptr;
    decltype(&curl_url_cleanup) url_cleanup = nullptr;
    decltype(&curl_free) free = nullptr;

    // Stops at the first name that cannot be bound, so true means that every pointer above is set.
    bool Bind(LateLibrary& lib) {
        return lib.Bind(global_init, "curl_global_init") && lib.Bind(multi_init, "curl_multi_init") &&
               lib.Bind(multi_add_handle, "curl_multi_add_handle") &&
               lib.Bind(multi_remove_handle, "curl_multi_remove_handle") &&
               lib.Bind(multi_perform, "curl_multi_perform") && lib.Bind(multi_poll, "curl_multi_poll") &&
               lib.Bind(multi_info_read, "curl_multi_info_read") && lib.Bind(easy_init, "curl_easy_init") &&
               lib.Bind(easy_setopt, "curl_easy_setopt") && lib.Bind(easy_getinfo, "curl_easy_getinfo") &&
               lib.Bind(easy_strerror, "curl_easy_strerror") && lib.Bind(easy_cleanup, "curl_easy_cleanup") &&
               lib.Bind(url, "curl_url") && lib.Bind(url_set, "curl_url_set") && lib.Bind(url_get, "curl_url_get") &&
               lib.Bind(url_strerror, "curl_url_strerror") && lib.Bind(url_cleanup, "curl_url_cleanup") &&
               lib.Bind(free, "curl_free");
    }
};

// What libcurl holds for one transfer.
struct CurlTransfer {
    // Not owned: the request's Transfer refers back here through its `handle`.
    HttpRequest::Transfer* owner = nullptr;
    CURL* easy = nullptr;
    // Set by WriteBody, so that Finish can tell a body over the cap from other write errors.
    bool overCap = false;
    // libcurl writes its message here during the transfer, so this struct must outlive `easy`.
    char error[CURL_ERROR_SIZE] = {};
};

// `multi` stays null until Ready succeeds; `active` lists just the transfers that were added to
// `multi`.
struct Driver {
    CurlApi curl;
    CURLM* multi = nullptr;
    std::vector<CurlTransfer*> active;

    // Opens libcurl for the first request; false, with the reason, when it cannot.
    bool Ready(std::string& error) {
        static LateLibrary library("libcurl.so.4");
        // Once `multi` exists this is skipped, so later requests reuse the bound functions and the
        // same handle.
        if (multi == nullptr && library.error().empty()) {
            if (curl.Bind(library) && curl.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
                multi = curl.multi_init();
            }
        }
        if (multi == nullptr) {
            error = library.error().empty() ? "libcurl could not be started" : library.error();
        }
        return multi != nullptr;
    }
};

// Never destroyed: requests that outlive main's return (statics) must still find it.
Driver& TheDriver() {
    static Driver* d = new Driver();
    return *d;
}

// Gets the body piece by piece. A body of exactly the cap passes: with a cap of 4194304 and
// 4194000 bytes held, a piece of 304 is appended, while one of 305 ends the transfer.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* c = static_cast<CurlTransfer*>(user);
    std::string& body = c->owner->body;
    std::size_t n = size * count;
    if (body.size() + n > c->owner->limits.maxBodyBytes) {
        c->overCap = true;
        return 0;  // makes libcurl abort the transfer
    }
    body.append(data, n);
    return n;
}

// Refuses what is not a well-formed http or https address before libcurl sees it.
std::string CheckAddress(const CurlApi& curl, const std::string& url) {
    CURLU* u = curl.url();
    if (u == nullptr) {
        return "out of memory";
    }
    std::string problem;
    // The flag lets unknown schemes parse, so that they reach the check below and are refused by
    // name rather than as malformed.
    CURLUcode rc = curl.url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (rc != CURLUE_OK) {
        problem = std::string("malformed address: ") + curl.url_strerror(rc);
    } else {
        char* scheme = nullptr;
        if (curl.url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || scheme == nullptr) {
            problem = "address without a scheme";
        } else {
            std::string s = scheme;
            // Schemes ignore case, so "HTTP" must pass too. The unsigned char parameter matters
            // because tolower is undefined for negative values.
            std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
            if (s != "http" && s != "https") {
                problem = "scheme '" + s + "' is not allowed (only http and https)";
            }
        }
        // curl_url_get hands over a string the caller must free; freeing null is harmless.
        curl.free(scheme);
    }
    curl.url_cleanup(u);
    return problem;
}

// The cap is tested first because a body stopped by WriteBody also arrives with an error code,
// whose text would hide the real reason. An HTTP error is no libcurl error here: a 404 comes with
// CURLE_OK and goes to Complete(404).
void Finish(const CurlApi& curl, CurlTransfer& c, CURLcode code) {
    HttpRequest::Transfer& t = *c.owner;
    long status = 0;
    curl.easy_getinfo(c.easy, CURLINFO_RESPONSE_CODE, &status);
    t.responseCode = status;
    if (c.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        t.Fail(HttpResult::ConnectionError,
               "reply body larger than " + std::to_string(t.limits.maxBodyBytes) + " bytes");
        return;
    }
    if (code != CURLE_OK) {
        t.Fail(HttpResult::ConnectionError, c.error[0] != '\0' ? std::string(c.error) : curl.easy_strerror(code));
        return;
    }
    t.Complete(status);
}

}  // namespace

void http_backend::Start(HttpRequest::Transfer& t) {
    // A build without a web host asks for no address: that must not open libcurl.
    if (t.url.empty()) {
        t.Fail(HttpResult::ConnectionError, "malformed address: no address");
        return;
    }
    Driver& d = TheDriver();
    if (std::string error; !d.Ready(error)) {
        t.Fail(HttpResult::ConnectionError, error);
        return;
    }
    const CurlApi& curl = d.curl;
    if (std::string problem = CheckAddress(curl, t.url); !problem.empty()) {
        t.Fail(HttpResult::ConnectionError, problem);
        return;
    }
    auto* c = new CurlTransfer{&t};
    // Set before the steps that can fail, so that Release finds the struct and frees it however
    // far Start got.
    t.handle = c;
    c->easy = curl.easy_init();
    if (c->easy == nullptr) {
        t.Fail(HttpResult::ConnectionError, "libcurl could not be started");
        return;
    }
    CURL* e = c->easy;
    curl.easy_setopt(e, CURLOPT_URL, t.url.c_str());
    // Lets Poll get from a finished easy handle back to its CurlTransfer.
    curl.easy_setopt(e, CURLOPT_PRIVATE, c);
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, c->error);
    // Keeps libcurl from using signals, which suit a process with several threads badly. Option
    // values go through a variadic call, hence the `L` and the casts: their type must be exact.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // CheckAddress sees just the first address; this holds redirect targets to the same schemes.
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(e, CURLOPT_MAXREDIRS, t.limits.maxRedirects);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.limits.connectTimeoutMs);
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, t.limits.timeoutMs);
    // Ends a reply early when its declared length is over the cap; WriteBody catches those that
    // declare none or grow when decoded.
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limits.maxBodyBytes));
    curl.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl.easy_setopt(e, CURLOPT_USERAGENT, "Krovnik");
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, c);
    if (t.isPost) {
        curl.easy_setopt(e, CURLOPT_POST, 1L);
        curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size()));
        // libcurl keeps this pointer without copying, so `postBody` must stay unchanged until the
        // transfer is released.
        curl.easy_setopt(e, CURLOPT_POSTFIELDS, t.postBody.c_str());
    }
    if (curl.multi_add_handle(d.multi, e) != CURLM_OK) {
        t.Fail(HttpResult::ConnectionError, "libcurl could not queue the request");
        return;
    }
    // Listed only after a successful add: Release relies on this to know whether `multi` holds the
    // handle.
    d.active.push_back(c);
}

// Harmless when repeated, since the handle is cleared first. The order matters: the easy handle
// leaves `multi` before its cleanup, and `c` goes last because the easy handle points into it.
void http_backend::Release(HttpRequest::Transfer& t) {
    auto* c = static_cast<CurlTransfer*>(t.handle);
    if (c == nullptr) {
        return;
    }
    t.handle = nullptr;
    Driver& d = TheDriver();
    if (c->easy != nullptr) {
        if (std::erase(d.active, c) != 0) {
            d.curl.multi_remove_handle(d.multi, c->easy);
        }
        d.curl.easy_cleanup(c->easy);
    }
    delete c;
}

void Http::Poll() {
    Driver& d = TheDriver();
    // Also keeps the curl pointers from being called before Ready has bound them.
    if (d.active.empty()) {
        return;
    }
    const CurlApi& curl = d.curl;
    int running = 0;
    curl.multi_perform(d.multi, &running);
    int left = 0;
    // One perform can finish several transfers, so the messages are read until none is left.
    while (CURLMsg* msg = curl.multi_info_read(d.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) {
            continue;
        }
        CurlTransfer* c = nullptr;
        curl.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &c);
        if (c != nullptr) {
            // The result is passed by value and `msg` is not touched afterwards, as it does not
            // survive the removal of its handle.
            Finish(curl, *c, msg->data.result);
        }
    }
}

void Http::Wait(int timeoutMs) {
    Driver& d = TheDriver();
    if (d.active.empty()) {
        // Nothing on the wire, but a picture may still be decoding: a moment for it, not a spin.
        if (http_backend::DecodesInFlight() > 0) {
            // A timeout of 50 sleeps 2 ms, a negative one not at all.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(timeoutMs, 0, 2)));
        }
        return;
    }
    // Waits without completing anything: results appear at the next Poll. Negative timeouts become
    // 0, as libcurl rejects them.
    d.curl.multi_poll(d.multi, nullptr, 0, std::max(timeoutMs, 0), nullptr);
}

// Counts a transfer from its queueing until Release, not pictures still being decoded.
std::size_t Http::activeRequests() {
    return TheDriver().active.size();
}

}  // namespace krovnik::platform
