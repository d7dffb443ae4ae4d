/*
 * Carries requests on the browser's fetch, in two halves. The script half collects status, chunks
 * and error text in a record per transfer; the C++ half keeps the record's number in
 * Transfer::handle and the Transfer itself in Active(). Poll reads each record's state, copies out
 * what it needs and calls Complete or Fail, whose Release then deletes the record and the list
 * entry. Anything wanted from a record must therefore be read before either call.
 */
#include <emscripten.h>

#include <vector>

#include "platform/services/HttpTransfer.h"

// The browser's fetch carries the requests. The page's script keeps each transfer under a number; the game
// polls it once per frame, so no callback ever reaches into a request that is gone.
// States: 0 in flight, 1 reply complete, 2 failed (its text tells why).

// clang-format off
EM_JS(int, krovnik_fetch_start, (const char* url, int isPost, const char* body, double timeoutMs, double maxBytes), {
    const address = UTF8ToString(url);
    let parsed;
    try {
        // No base address is given, so a relative address throws here and is refused as malformed.
        parsed = new URL(address);
    } catch (e) {
        return -1;
    }
    if (parsed.protocol !== "http:" && parsed.protocol !== "https:") {
        return -2;
    }
    const fetches = Module.krovnikFetches || (Module.krovnikFetches = { next: 1, all: new Map() });
    const id = fetches.next++;
    const controller = new AbortController();
    const f = { state: 0, status: 0, error: "", chunks: [], size: 0, controller: controller };
    fetches.all.set(id, f);
    const fail = (why) => {
        if (f.state === 0) {
            // Acts only while in flight, so the first reason is the one kept. The state changes
            // before abort(), whose rejection reaches the catch below and then finds nothing left
            // to do.
            f.state = 2;
            f.error = why;
            f.chunks = [];
            controller.abort();
        }
    };
    const timer = setTimeout(() => fail("timed out after " + timeoutMs + " ms"), timeoutMs);
    const init = { signal: controller.signal, redirect: "follow", credentials: "omit" };
    if (isPost) {
        init.method = "POST";
        init.headers = { "Content-Type": "application/x-www-form-urlencoded" };
        init.body = UTF8ToString(body);
    }
    fetch(address, init).then(async (response) => {
        f.status = response.status;
        if (!response.url.startsWith("http:") && !response.url.startsWith("https:")) {
            // `response.url` is the address after redirects. The status is already stored, so it
            // is reported along with this failure.
            return fail("redirected away from http and https");
        }
        if (!response.body) {  // a reply without a body, such as 204
            clearTimeout(timer);
            f.state = 1;
            return;
        }
        // The cap holds while the body arrives, whatever the headers claim.
        const reader = response.body.getReader();
        for (;;) {
            const { done, value } = await reader.read();
            // The time-out or krovnik_fetch_end may have ended the transfer during the await; a
            // late chunk must not revive it.
            if (f.state !== 0) {
                return;
            }
            if (done) {
                break;
            }
            f.size += value.length;
            // A total equal to the cap passes: with a cap of 1000, chunks of 600 and 400 are kept,
            // while 600 and 401 fail.
            if (f.size > maxBytes) {
                return fail("reply body larger than " + maxBytes + " bytes");
            }
            // Each counted chunk is also stored, so once the state is 1 `f.size` equals the summed
            // chunk lengths, and a buffer of that size fits what krovnik_fetch_body writes.
            f.chunks.push(value);
        }
        clearTimeout(timer);
        f.state = 1;
    }).catch((e) => {
        clearTimeout(timer);
        fail(f.state === 0 ? "network error: " + (e && e.message ? e.message : e) : "");
    });
    return id;
});

// An unknown number reads as failed rather than in flight, so a request without a record ends
// instead of waiting forever.
EM_JS(int, krovnik_fetch_state, (int id), {
    const f = Module.krovnikFetches && Module.krovnikFetches.all.get(id);
    return f ? f.state : 2;
});

EM_JS(int, krovnik_fetch_status, (int id), {
    const f = Module.krovnikFetches.all.get(id);
    return f ? f.status : 0;
});

EM_JS(double, krovnik_fetch_size, (int id), {
    const f = Module.krovnikFetches.all.get(id);
    return f ? f.size : 0;
});

// Copies the body into `out` (room for krovnik_fetch_size bytes).
EM_JS(void, krovnik_fetch_body, (int id, char* out), {
    const f = Module.krovnikFetches.all.get(id);
    let at = out;
    for (const chunk of f.chunks) {
        HEAPU8.set(chunk, at);
        at += chunk.length;
    }
});

// The text is allocated on the C heap with one byte more for the terminator; the caller owns it,
// and TakeError frees it.
EM_JS(char*, krovnik_fetch_error, (int id), {
    const f = Module.krovnikFetches && Module.krovnikFetches.all.get(id);
    const text = f ? f.error : "unknown request";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

EM_JS(void, krovnik_fetch_end, (int id), {
    const fetches = Module.krovnikFetches;
    const f = fetches && fetches.all.get(id);
    if (f) {
        if (f.state === 0) {
            // Set before abort() so that the rejection which follows cannot record an error. The
            // pending callbacks still hold `f` after it leaves the map.
            f.state = 2;
            f.controller.abort();
        }
        fetches.all.delete(id);
    }
});
// clang-format on

namespace krovnik::platform {

namespace {

// Pointers that own nothing. Start adds a Transfer and Release removes it; since ~Transfer calls
// Release, no entry outlives its object.
std::vector<HttpRequest::Transfer*>& Active() {
    static std::vector<HttpRequest::Transfer*> active;
    return active;
}

int IdOf(const HttpRequest::Transfer& t) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(t.handle));
}

std::string TakeError(int id) {
    char* text = krovnik_fetch_error(id);
    std::string out = text;
    free(text);
    return out;
}

}  // namespace

void http_backend::Start(HttpRequest::Transfer& t) {
    int id = krovnik_fetch_start(t.url.c_str(), t.isPost ? 1 : 0, t.postBody.c_str(),
                                 static_cast<double>(t.limits.timeoutMs), static_cast<double>(t.limits.maxBodyBytes));
    if (id == -1) {
        t.Fail(HttpResult::ConnectionError, "malformed address");
        return;
    }
    if (id < 0) {
        t.Fail(HttpResult::ConnectionError, "scheme is not allowed (only http and https)");
        return;
    }
    // Numbers start at 1, so the handle of a started transfer is never null, which Release takes
    // to mean that there is nothing to end.
    t.handle = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
    Active().push_back(&t);
}

void http_backend::Release(HttpRequest::Transfer& t) {
    if (t.handle == nullptr) {
        return;
    }
    krovnik_fetch_end(IdOf(t));
    t.handle = nullptr;
    std::erase(Active(), &t);
}

void Http::Poll() {
    // Finishing a transfer takes it out of the list: walk a copy.
    std::vector<HttpRequest::Transfer*> pending = Active();
    for (HttpRequest::Transfer* t : pending) {
        int id = IdOf(*t);
        switch (krovnik_fetch_state(id)) {
            case 1: {
                // The body is copied before Complete, which deletes the record. A reply without a
                // body has size 0 and leaves `body` empty.
                t->body.resize(static_cast<std::size_t>(krovnik_fetch_size(id)));
                krovnik_fetch_body(id, t->body.data());
                t->Complete(krovnik_fetch_status(id));
                break;
            }
            case 2:
                // Read before Fail drops the record; Fail itself leaves responseCode alone. It is
                // 0 when no reply came.
                t->responseCode = krovnik_fetch_status(id);
                t->Fail(HttpResult::ConnectionError, TakeError(id));
                break;
            default:
                break;
        }
    }
}

// The browser delivers replies between frames only: there is nothing to wait on here.
void Http::Wait(int /*timeoutMs*/) {}

std::size_t Http::activeRequests() {
    return Active().size();
}

}  // namespace krovnik::platform
