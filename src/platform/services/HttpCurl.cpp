/*
 * Carries requests over one libcurl multi handle that all transfers share. Start checks the
 * address, sets up an easy handle and queues it; Poll advances the queued transfers and passes the
 * finished ones to Finish, which ends in Transfer::Fail or Transfer::Complete. Both of these call
 * Release, which takes the handle off the multi and frees its CurlTransfer, so that pointer is
 * dead once Finish returns. No lock guards the driver: starting, polling and releasing must stay
 * on one thread.
 */
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/services/HttpTransfer.h"

namespace krovnik::platform {

namespace {

// What libcurl holds for one transfer.
struct CurlTransfer {
    HttpRequest::Transfer* owner = nullptr;
    CURL* easy = nullptr;
    bool overCap = false;
    char error[CURL_ERROR_SIZE] = {};
};

// `active` holds just the transfers that were added to `multi`; Release relies on this to tell
// which handles it must remove from there.
struct Driver {
    CURLM* multi = nullptr;
    std::vector<CurlTransfer*> active;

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

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* c = static_cast<CurlTransfer*>(user);
    std::string& body = c->owner->body;
    std::size_t n = size * count;
    // Checked before appending, so the body never exceeds the cap: with a cap of 1000 and 900
    // bytes held, a block of 100 still fits and one of 101 is refused.
    if (body.size() + n > c->owner->limits.maxBodyBytes) {
        c->overCap = true;
        return 0;  // makes libcurl abort the transfer
    }
    body.append(data, n);
    return n;
}

// Refuses what is not a well-formed http or https address before libcurl sees it.
std::string CheckAddress(const std::string& url) {
    CURLU* u = curl_url();
    if (u == nullptr) {
        return "out of memory";
    }
    std::string problem;
    // The flag lets schemes unknown to libcurl parse, so that the check below can refuse them by
    // name rather than as malformed.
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

void Finish(CurlTransfer& c, CURLcode code) {
    HttpRequest::Transfer& t = *c.owner;
    long status = 0;
    curl_easy_getinfo(c.easy, CURLINFO_RESPONSE_CODE, &status);
    // Stored before the outcome is judged, so a transfer that breaks off in mid-body still reports
    // the status it had received.
    t.responseCode = status;
    if (c.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        t.Fail(HttpResult::ConnectionError,
               "reply body larger than " + std::to_string(t.limits.maxBodyBytes) + " bytes");
        return;
    }
    if (code != CURLE_OK) {
        // The text is copied into a string before Fail runs, because the Release inside it frees
        // the error buffer along with `c`.
        t.Fail(HttpResult::ConnectionError, c.error[0] != '\0' ? std::string(c.error) : curl_easy_strerror(code));
        return;
    }
    t.Complete(status);
}

}  // namespace

void http_backend::Start(HttpRequest::Transfer& t) {
    if (std::string problem = CheckAddress(t.url); !problem.empty()) {
        t.Fail(HttpResult::ConnectionError, problem);
        return;
    }
    Driver& d = TheDriver();
    auto* c = new CurlTransfer{&t};
    // Set before the first step that can fail, so that the Release inside Fail finds `c` and frees
    // it.
    t.handle = c;
    c->easy = curl_easy_init();
    if (c->easy == nullptr || d.multi == nullptr) {
        t.Fail(HttpResult::ConnectionError, "libcurl could not be started");
        return;
    }
    CURL* e = c->easy;
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, c);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, c->error);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // CheckAddress saw only the first address; these two options hold libcurl to http and https on
    // redirects as well.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, t.limits.maxRedirects);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.limits.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t.limits.timeoutMs);
    // Stops early when the announced size is too large; WriteBody catches replies that announce
    // none or grow when decoded.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limits.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Krovnik");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, c);
    if (t.isPost) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size()));
        // libcurl keeps this pointer and makes no copy, so postBody must stay unchanged until
        // Release.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.postBody.c_str());
    }
    if (curl_multi_add_handle(d.multi, e) != CURLM_OK) {
        t.Fail(HttpResult::ConnectionError, "libcurl could not queue the request");
        return;
    }
    d.active.push_back(c);
}

void http_backend::Release(HttpRequest::Transfer& t) {
    auto* c = static_cast<CurlTransfer*>(t.handle);
    if (c == nullptr) {
        return;
    }
    t.handle = nullptr;
    Driver& d = TheDriver();
    if (c->easy != nullptr) {
        if (std::erase(d.active, c) != 0) {
            curl_multi_remove_handle(d.multi, c->easy);
        }
        curl_easy_cleanup(c->easy);
    }
    delete c;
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
        CurlTransfer* c = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &c);
        if (c != nullptr) {
            // Finish releases the easy handle and the message dies with it, so the result is
            // passed by value and `msg` is not read again.
            Finish(*c, msg->data.result);
        }
    }
}

void Http::Wait(int timeoutMs) {
    Driver& d = TheDriver();
    if (d.active.empty()) {
        // Nothing on the wire, but a picture may still be decoding: a moment for it, not a spin.
        if (http_backend::DecodesInFlight() > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(timeoutMs, 0, 2)));
        }
        return;
    }
    // Only waits: the news is acted on by the next Poll. A negative time-out counts as 0.
    curl_multi_poll(d.multi, nullptr, 0, std::max(timeoutMs, 0), nullptr);
}

std::size_t Http::activeRequests() {
    return TheDriver().active.size();
}

}  // namespace krovnik::platform
