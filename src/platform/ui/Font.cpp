#include "platform/ui/Font.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "platform/core/Log.h"

namespace krovnik::platform {

namespace {
// The build says where: the system's DejaVu folder on the desktop, the shipped copy in the browser.
constexpr const char* kFontDir = KROVNIK_FONT_DIR;

std::map<std::pair<std::string, int>, TTF_Font*>& Cache() {
    static std::map<std::pair<std::string, int>, TTF_Font*> cache;
    return cache;
}
bool g_warned = false;

// Font names come from scene files: letters, digits and '-' only, so they never leave the font folder.
bool PlainName(std::string_view name) {
    if (name.empty() || name.size() > 64) {
        return false;
    }
    for (char ch : name) {
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}
}  // namespace

TTF_Font* Font::Get(std::string_view name, int pixelSize) {
    if (pixelSize < 1) {
        return nullptr;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (!g_warned) {
            Log::Error(std::string("cannot start the font library: ") + TTF_GetError());
            g_warned = true;
        }
        return nullptr;
    }
    auto path = [](std::string_view file) { return std::string(kFontDir) + std::string(file) + ".ttf"; };
    std::string file = PlainName(name) ? std::string(name) : std::string(kDefault);
    std::string face = file;
    bool embolden = false;
    if (!std::filesystem::exists(path(file))) {
        // A bold face that is not there (the browser build ships regular faces only) is the regular one emboldened.
        constexpr std::string_view kBold = "-Bold";
        std::string_view regular = std::string_view(file).substr(0, file.size() - kBold.size());
        embolden = file.ends_with(kBold) && std::filesystem::exists(path(regular));
        file = embolden ? file : std::string(kDefault);
        face = embolden ? std::string(regular) : file;
    }
    auto key = std::make_pair(file, pixelSize);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFont(path(face).c_str(), pixelSize);
    if (font == nullptr && !g_warned) {
        Log::Error("cannot open the font " + face + ": " + TTF_GetError());
        g_warned = true;
    }
    if (font != nullptr && embolden) {
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    cache[key] = font;
    return font;
}

void Font::CloseAll() {
    for (auto& [key, font] : Cache()) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
    Cache().clear();
    if (TTF_WasInit()) {
        TTF_Quit();
    }
}

}  // namespace krovnik::platform
