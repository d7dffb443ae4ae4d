#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "support/ScratchDir.h"

namespace krovnik::test {

// A one-colour PNG of w x h.
inline bool WritePng(const std::filesystem::path& file, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// NAME.png with its side file NAME.json naming `url`.
inline void WriteCreative(const std::filesystem::path& folder, const std::string& name, const std::string& url) {
    WritePng(folder / (name + ".png"), 64, 36, 200, 60, 40);
    WriteText(folder / (name + ".json"), "{\"url\": \"" + url + "\"}");
}

}  // namespace krovnik::test
