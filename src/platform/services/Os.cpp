/*
 * Puts checks and logging between the game and the platform's backend. OpenURL and OpenStorePage
 * test their text first, so a refused request ends in an error log and does not reach OpenAddress.
 * Sheets, prompts and clipboard reads have no such check and go to whatever backend() returns at
 * that moment. The backend and the presenter are plain pointers shared by the whole process and
 * not owned here.
 */
#include "platform/services/Os.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"

namespace krovnik::platform {

namespace {

// Addresses may come from a web reply: show control characters escaped, so a log line stays one line.
std::string Printable(std::string_view s) {
    // The bytes are taken as unsigned, so UTF-8 bytes from 0x80 up pass through as they are; a
    // newline (0x0a) becomes the four characters \x0a.
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

OsBackend* s_backend = nullptr;
OsPresenter* s_presenter = nullptr;

std::string_view SchemeOf(std::string_view address) {
    std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return {};
    }
    std::string_view scheme = address.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) {
        return {};
    }
    for (unsigned char c : scheme) {
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return {};
        }
    }
    return scheme;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The sizes are compared first, because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Why an address is refused; empty when it may be opened.
std::string AddressProblem(std::string_view address) {
    if (address.empty()) {
        return "empty address";
    }
    for (unsigned char c : address) {
        if (c <= 0x20 || c == 0x7f) {
            return "address holds spaces or control characters";
        }
    }
    std::string_view scheme = SchemeOf(address);
    if (scheme.empty()) {
        return "address without a scheme";
    }
    bool known = false;
    for (std::string_view allowed : {"http", "https", "instagram", "fb"}) {
        known = known || EqualsIgnoreCase(scheme, allowed);
    }
    if (!known) {
        return "scheme '" + std::string(scheme) + "' is not one the game opens";
    }
    std::string_view rest = address.substr(scheme.size() + 1);
    if (rest.size() <= 2 || rest.substr(0, 2) != "//" || rest[2] == '/') {
        return "address without a host";
    }
    return {};
}

}  // namespace

OsPresenter::~OsPresenter() {
    // A presenter installed later stays in place when an older one is destroyed.
    if (s_presenter == this) {
        s_presenter = nullptr;
    }
}

bool Os::IsAllowedAddress(std::string_view address) {
    return AddressProblem(address).empty();
}

bool Os::IsApplicationId(std::string_view id) {
    int parts = 0;
    std::size_t start = 0;
    // The bound includes id.size(), so a trailing dot still yields an empty last part: "com.a."
    // reaches start 6 with size 6 and is refused. An empty id fails the same way.
    while (start <= id.size()) {
        std::size_t dot = id.find('.', start);
        std::string_view part = id.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty() || !std::isalpha(static_cast<unsigned char>(part[0]))) {
            return false;
        }
        for (unsigned char c : part) {
            if (!std::isalnum(c) && c != '_') {
                return false;
            }
        }
        ++parts;
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return parts >= 2;
}

bool Os::OpenURL(std::string_view address) {
    if (std::string problem = AddressProblem(address); !problem.empty()) {
        Log::Error("Refused to open '" + Printable(address) + "': " + problem);
        return false;
    }
    // Logged without Printable, because AddressProblem has already refused control characters.
    Log::Info("Opening " + std::string(address));
    return backend().OpenAddress(std::string(address));
}

bool Os::OpenStorePage(std::string_view applicationId) {
    if (!IsApplicationId(applicationId)) {
        Log::Error("Refused to open the store page of '" + Printable(applicationId) +
                   "': not an application identifier");
        return false;
    }
    Log::Info("Opening the store page of " + std::string(applicationId));
    return backend().OpenAddress(std::string(kStorePagePrefix) + std::string(applicationId));
}

void Os::ShowShareSheet(ShareSheet sheet) {
    Log::Info("Showing the share sheet: " + Printable(sheet.text));
    backend().ShowShareSheet(sheet);
}

void Os::RequestRatingPrompt() {
    Log::Info("Showing the rating prompt");
    backend().ShowRatingPrompt();
}

std::string Os::ClipboardText() {
    return backend().ClipboardText();
}

void Os::SetBackend(OsBackend* backend) {
    s_backend = backend;
}

OsBackend& Os::backend() {
    return s_backend != nullptr ? *s_backend : PlatformOsBackend();
}

void Os::SetPresenter(OsPresenter* presenter) {
    s_presenter = presenter;
}

OsPresenter* Os::presenter() {
    return s_presenter;
}

}  // namespace krovnik::platform
