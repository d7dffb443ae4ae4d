/*
 * Writes generated sprites and sounds under one root folder and keeps a record of each for the
 * reports. Sprite and Sound save the file, then store its figures; PrintListing and
 * SaveContactSheet only read those records, so they must come after everything has been added. A
 * failed write or a sound outside the loudness limits clears _ok, but the entry is still recorded
 * and the run goes on.
 */
#include "Catalog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace krovnik::artgen {

namespace {
constexpr int kThumb = 150;
constexpr float kMaxPeak = 0.9f;     // about -0.9 dBFS: headroom for the mixer
constexpr float kQuietestRms = -32;  // quieter than this is lost under the music
constexpr float kLoudestRms = -8;
}  // namespace

Catalog::Catalog(std::filesystem::path root) : _root(std::move(root)) {}

std::filesystem::path Catalog::Prepare(const std::string& name, const char* extension) {
    std::filesystem::path file = _root / (name + extension);
    std::error_code ec;
    // Names carry folders, such as sprites/birds/boyar, so the parents are created here. An error
    // is ignored at this point because writing the file then fails and clears _ok.
    std::filesystem::create_directories(file.parent_path(), ec);
    return file;
}

void Catalog::Sprite(const std::string& name, const Canvas& canvas, V2 pivot, const std::string& note) {
    std::filesystem::path file = Prepare(name, ".png");
    if (!SavePng(canvas, file.string())) {
        std::fprintf(stderr, "artgen: cannot write %s\n", file.c_str());
        _ok = false;
    }
    // A centred pivot gets no side file; the exact comparison works when callers pass kCentre
    // itself, as the birds and bricks do.
    if (pivot.x != kCentre.x || pivot.y != kCentre.y) {
        std::ofstream json(Prepare(name, ".json"));
        char text[96];
        std::snprintf(text, sizeof text, "{\"pixelsPerUnit\": %g, \"pivot\": [%.3f, %.3f]}\n",
                      static_cast<double>(PixelsPerUnit), static_cast<double>(pivot.x), static_cast<double>(pivot.y));
        json << text;
        _ok = _ok && static_cast<bool>(json);
    }
    // Fits the long side into 150 pixels but enlarges at most twice: 200 pixels gives 0.75, 100
    // gives 1.5 and 40 stops at 2.
    float k =
        std::min(2.0f, static_cast<float>(kThumb) / static_cast<float>(std::max(canvas.Width(), canvas.Height())));
    Canvas thumb(std::max(1, static_cast<int>(static_cast<float>(canvas.Width()) * k)),
                 std::max(1, static_cast<int>(static_cast<float>(canvas.Height()) * k)));
    thumb.DrawScaled(canvas, static_cast<float>(thumb.Width()) / 2, static_cast<float>(thumb.Height()) / 2, k);
    _sprites.push_back({name, canvas.Width(), canvas.Height(), pivot, note, std::move(thumb)});
}

void Catalog::Sound(const std::string& name, artgen::Sound sound, const std::string& note, bool loop) {
    // Loops skip the fades, which would be heard as a dip at every repeat.
    if (!loop) {
        sound.Declick();
    }
    // Levels are only ever lowered. A sound that is too quiet stays quiet and fails the RMS check
    // below, which measures the samples after fades and scaling.
    if (sound.Peak() > kMaxPeak) {
        sound.Normalise(kMaxPeak);
    }
    float peakDb = 20 * std::log10(std::max(sound.Peak(), 1e-9f));
    float rms = sound.RmsDb();
    if (rms < kQuietestRms || rms > kLoudestRms) {
        std::fprintf(stderr, "artgen: %s has RMS %.1f dBFS, outside %.0f..%.0f\n", name.c_str(), rms, kQuietestRms,
                     kLoudestRms);
        _ok = false;
    }
    std::filesystem::path file = Prepare(name, ".wav");
    if (!SaveWav(sound, file.string())) {
        std::fprintf(stderr, "artgen: cannot write %s\n", file.c_str());
        _ok = false;
    }
    _sounds.push_back({name, sound.Rate(), sound.Seconds(), peakDb, rms, note});
}

void Catalog::PrintListing(std::ostream& out) const {
    out << "| file | pixels | world units | pivot | note |\n|---|---|---|---|---|\n";
    char line[512];
    for (const SpriteEntry& s : _sprites) {
        std::snprintf(line, sizeof line, "| %s.png | %dx%d | %.2f x %.2f | %.2f, %.2f | %s |\n", s.Name.c_str(),
                      s.Width, s.Height, static_cast<float>(s.Width) / PixelsPerUnit,
                      static_cast<float>(s.Height) / PixelsPerUnit, s.Pivot.x, s.Pivot.y, s.Note.c_str());
        out << line;
    }
    out << "\n| file | rate | seconds | peak dBFS | RMS dBFS | note |\n|---|---|---|---|---|---|\n";
    for (const SoundEntry& s : _sounds) {
        std::snprintf(line, sizeof line, "| %s.wav | %d | %.2f | %.1f | %.1f | %s |\n", s.Name.c_str(), s.Rate,
                      s.Seconds, s.PeakDb, s.RmsDb, s.Note.c_str());
        out << line;
    }
}

bool Catalog::SaveContactSheet(const std::filesystem::path& file) const {
    constexpr int cell = kThumb + 20;
    constexpr int label = 16;
    int columns = 12;
    // Rounds up: 13 sprites give 24 / 12 = 2 rows. An empty catalog still gets one blank row
    // below.
    int rows = (static_cast<int>(_sprites.size()) + columns - 1) / columns;
    Canvas sheet(columns * cell, std::max(1, rows) * (cell + label));
    for (int y = 0; y < sheet.Height(); ++y) {
        for (int x = 0; x < sheet.Width(); ++x) {
            bool dark = ((x / 10) + (y / 10)) % 2 == 0;
            float v = dark ? 0.55f : 0.68f;
            sheet.Pixels()[static_cast<std::size_t>(y * sheet.Width() + x)] = {v, v, v, 1};
        }
    }
    for (std::size_t i = 0; i < _sprites.size(); ++i) {
        // Evaluated left to right: sprite 13 sits in column 1, row 1, at x = 170 and y = 186.
        int cx = static_cast<int>(i) % columns * cell;
        int cy = static_cast<int>(i) / columns * (cell + label);
        const Canvas& t = _sprites[i].Thumb;
        sheet.Draw(t, static_cast<float>(cx + (cell - t.Width()) / 2),
                   static_cast<float>(cy + (cell - t.Height()) / 2));
        // Strips up to two folders for the label. Without a slash, find returns npos, and npos + 1
        // wraps to 0, which keeps the whole name.
        std::string shortName = _sprites[i].Name.substr(_sprites[i].Name.find('/') + 1);
        shortName = shortName.substr(shortName.find('/') + 1);
        Canvas text = Text(shortName, 9, Hex(0xffffff), Hex(0x000000), 1, 0);
        sheet.Draw(text, static_cast<float>(cx + 2), static_cast<float>(cy + cell));
    }
    return SavePng(sheet, file.string());
}

}  // namespace krovnik::artgen
