#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "Audio.h"
#include "Raster.h"

namespace krovnik::artgen {

// Pivots as the sprite side files give them: fractions of the picture from its bottom-left corner.
inline constexpr V2 kCentre{0.5f, 0.5f};
inline constexpr V2 kBottomCentre{0.5f, 0.0f};
inline constexpr V2 kTopCentre{0.5f, 1.0f};

// Writes the generated files under the asset folder and remembers what was written, for the listing, the
// sound check and the contact sheet.
class Catalog {
public:
    static constexpr float PixelsPerUnit = 100;

    explicit Catalog(std::filesystem::path root);

    // name is relative to the root, without extension ("sprites/birds/boyar"). A pivot other than the centre is
    // written to the side file NAME.json that the sprite loader reads.
    void Sprite(const std::string& name, const Canvas& canvas, V2 pivot = kCentre, const std::string& note = "");
    // A loop is written as it is; a one-shot gets faded ends against clicks.
    void Sound(const std::string& name, artgen::Sound sound, const std::string& note = "", bool loop = false);

    // False once any file failed to write or a sound failed its level check.
    bool Ok() const { return _ok; }
    void PrintListing(std::ostream& out) const;
    bool SaveContactSheet(const std::filesystem::path& file) const;

private:
    struct SpriteEntry {
        std::string Name;
        int Width;
        int Height;
        V2 Pivot;
        std::string Note;
        Canvas Thumb;
    };
    struct SoundEntry {
        std::string Name;
        int Rate;
        double Seconds;
        float PeakDb;
        float RmsDb;
        std::string Note;
    };
    std::filesystem::path Prepare(const std::string& name, const char* extension);

    std::filesystem::path _root;
    std::vector<SpriteEntry> _sprites;
    std::vector<SoundEntry> _sounds;
    bool _ok = true;
};

}  // namespace krovnik::artgen
