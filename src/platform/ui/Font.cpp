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
    std::string file = PlainName(name) ? std::string(name) : std::string(kDefault);
    if (!std::filesystem::exists(std::string(kFontDir) + file + ".ttf")) {
        file = std::string(kDefault);
    }
    auto key = std::make_pair(file, pixelSize);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFont((std::string(kFontDir) + file + ".ttf").c_str(), pixelSize);
    if (font == nullptr && !g_warned) {
        Log::Error("cannot open the font " + file + ": " + TTF_GetError());
        g_warned = true;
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
