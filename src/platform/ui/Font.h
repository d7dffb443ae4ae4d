#pragma once

#include <string_view>

typedef struct _TTF_Font TTF_Font;

namespace krovnik::platform {

// The system's DejaVu fonts by file name without extension ("DejaVuSans", "DejaVuSans-Bold"), opened once
// per pixel size. Unknown or malformed names fall back to "DejaVuSans".
class Font {
public:
    static constexpr std::string_view kDefault = "DejaVuSans";
    // Null (logged once) when no font can be opened.
    static TTF_Font* Get(std::string_view name, int pixelSize);
    // Closes every open font and the font library (the UI system does it when it ends; fonts reopen on demand).
    static void CloseAll();
};

}  // namespace krovnik::platform
