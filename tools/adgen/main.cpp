/*
 * Composes each advert in layers on one canvas: a striped gradient, the picture, the title and
 * tagline, then the button and a note. The picture is first drawn on a canvas of its own, so that
 * it can be checked against the words before the two are put together. An advert that passes is
 * saved as a PNG with a JSON file of the same stem. One failure makes the exit code 1, but the
 * other games are still tried.
 */
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "artgen/Raster.h"

// Draws the house-ad creatives: one 1280x720 picture per promoted game of the studio, with the side file
// that names the store page a tap opens.

namespace {

using namespace krovnik::artgen;

// The pictures below use literal pixel positions in this frame, so a new size means redrawing
// them.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The table in main fills these fields by position, so their order matters. hero draws in
// unshifted coordinates; the shift is applied later, in Write.
struct Game {
    std::string file;
    std::string title;
    std::string tagline;
    std::string packageId;
    Rgba top;
    Rgba bottom;
    std::function<void(Canvas&)> hero;
    float heroShift;  // keeps the picture clear of the title and tagline
};

void Pig(Canvas& c) {
    const Rgba pink = Hex(0xF3A0B4);
    const Rgba ink = Hex(0x2A1A22);
    V2 centre{930, 360};
    c.FillOutlined(Circle(centre, 170), Radial(centre + V2{-50, -60}, 260, Shade(pink, 0.25f), pink), ink, 8);
    c.FillOutlined(Ellipse(centre + V2{0, 50}, 80, 56), Solid(Shade(pink, -0.15f)), ink, 6);
    c.Fill(Ellipse(centre + V2{-28, 50}, 14, 22), ink);
    c.Fill(Ellipse(centre + V2{28, 50}, 14, 22), ink);
    // One pass for each side, mirrored by the sign. The pupils sit at 56 against 62 for the eyes,
    // so both look slightly inward.
    for (float side : {-1.0f, 1.0f}) {
        c.FillOutlined(Circle(centre + V2{side * 62, -48}, 30), Solid(Hex(0xFFFFFF)), ink, 5);
        c.Fill(Circle(centre + V2{side * 56, -44}, 13), ink);
        c.FillOutlined(
            Polygon({centre + V2{side * 90, -150}, centre + V2{side * 160, -200}, centre + V2{side * 150, -110}}),
            Solid(pink), ink, 6);
    }
    // Speed lines trailing the lower half, below the tagline's row.
    for (int i = 0; i < 4; ++i) {
        float y = 380.0f + static_cast<float>(i) * 50.0f;
        c.Fill(Line({620, y}, {720, y - 10}, 10), WithAlpha(Hex(0xFFFFFF), 0.6f));
    }
}

// Painted from back to front, ending with the wheels over the body's lower edge and the speed
// lines. The cabin's base at y 360 overlaps the body's top at 350, which leaves no gap.
void Car(Canvas& c) {
    const Rgba body = Hex(0xD8452F);
    const Rgba ink = Hex(0x1B1B22);
    c.Fill(Polygon({{560, 520}, {1240, 520}, {1280, 560}, {520, 560}}), WithAlpha(ink, 0.25f));
    c.FillOutlined(RoundRect({900, 430}, {300, 80}, 30), Linear({900, 350}, {900, 510}, Shade(body, 0.2f), body), ink,
                   8);
    c.FillOutlined(Polygon({{700, 360}, {780, 260}, {1010, 260}, {1090, 360}}), Solid(Shade(body, 0.1f)), ink, 8);
    c.Fill(Polygon({{740, 352}, {800, 280}, {890, 280}, {890, 352}}), Hex(0xBFE3F5));
    c.Fill(Polygon({{910, 352}, {910, 280}, {995, 280}, {1050, 352}}), Hex(0xBFE3F5));
    for (float x : {740.0f, 1060.0f}) {
        c.FillOutlined(Circle({x, 510}, 62), Solid(Hex(0x2C2C33)), ink, 6);
        c.Fill(Circle({x, 510}, 26), Hex(0xB8B8C0));
    }
    for (int i = 0; i < 3; ++i) {
        float y = 380.0f + static_cast<float>(i) * 50.0f;
        c.Fill(Line({430, y}, {560, y}, 12), WithAlpha(Hex(0xFFFFFF), 0.7f));
    }
}

void Tower(Canvas& c) {
    const Rgba wood = Hex(0xC9873E);
    const Rgba stone = Hex(0x9A9AA6);
    const Rgba ink = Hex(0x1B1B22);
    // Takes the centre and half the size: the base at y 640 with 30 covers 610 to 670, and the
    // pillars at 520 with 90 end exactly on it, at 610. A change to one block means moving those
    // above it.
    auto block = [&](V2 centre, V2 half, Rgba colour) {
        c.FillOutlined(
            RoundRect(centre, half, 6),
            Linear(centre + V2{0, -half.y}, centre + V2{0, half.y}, Shade(colour, 0.2f), Shade(colour, -0.1f)), ink, 5);
    };
    block({930, 640}, {230, 30}, stone);
    block({790, 520}, {30, 90}, wood);
    block({1070, 520}, {30, 90}, wood);
    block({930, 410}, {180, 22}, wood);
    block({860, 330}, {26, 60}, stone);
    block({1000, 330}, {26, 60}, stone);
    block({930, 255}, {110, 18}, wood);
    c.FillOutlined(Polygon({{830, 236}, {930, 130}, {1030, 236}}), Solid(Hex(0x7A3FB0)), ink, 6);
    c.FillOutlined(Circle({930, 520}, 60), Solid(Hex(0x8ED16A)), ink, 6);
    c.Fill(Circle({908, 505}, 10), ink);
    c.Fill(Circle({952, 505}, 10), ink);
}

// Whether the picture, drawn `shift` to the right, leaves the words placed at `at` (and a margin round them)
// untouched.
bool ClearOf(const Canvas& hero, float shift, V2 at, const Canvas& words) {
    constexpr int kMargin = 4;
    const int x0 = static_cast<int>(at.x) - kMargin;
    const int y0 = static_cast<int>(at.y) - kMargin;
    for (int y = std::max(0, y0); y < std::min(hero.Height(), y0 + words.Height() + 2 * kMargin); ++y) {
        for (int x = std::max(0, x0); x < x0 + words.Width() + 2 * kMargin; ++x) {
            // Undoes the shift: with 110, column 840 of the advert is column 730 of the picture.
            // Rows need no such step, because the picture is only shifted sideways.
            const int hx = x - static_cast<int>(shift);
            // Columns that fall outside the picture count as clear, and so does alpha up to 0.01.
            if (hx >= 0 && hx < hero.Width() && hero.Get(hx, y).a > 0.01f) {
                return false;
            }
        }
    }
    return true;
}

bool Write(const Game& g, const std::filesystem::path& folder) {
    Canvas c(kWidth, kHeight);
    c.Fill(RoundRect({kWidth / 2.0f, kHeight / 2.0f}, {kWidth / 2.0f, kHeight / 2.0f}),
           Linear({0, 0}, {0, kHeight}, g.top, g.bottom));
    // Each stripe is 40 wide and leans 200 to the left on its way down. The last one starts at
    // 1300, beyond the right edge, and comes into view lower down, ending at 1100.
    for (int i = 0; i < 14; ++i) {
        float x = static_cast<float>(i) * 100.0f;
        c.Fill(Polygon({{x, 0}, {x + 40, 0}, {x - 160, static_cast<float>(kHeight)}, {x - 200, kHeight}}),
               WithAlpha(Hex(0xFFFFFF), 0.05f));
    }
    const Rgba ink = Hex(0x1B1B22);
    Canvas title = Text(g.title, 96, Hex(0xFFFFFF), ink, 6);
    Canvas tagline = Text(g.tagline, 34, Hex(0xFFF3C4), ink, 3);
    // Follows the title's height: a title 110 high puts the tagline at 150 + 110 + 20 = 280.
    const float taglineY = 150.0f + static_cast<float>(title.Height()) + 20.0f;
    Canvas hero(kWidth, kHeight);
    g.hero(hero);
    // The words stand on the background alone: nothing of the picture runs under them.
    if (!ClearOf(hero, g.heroShift, {80, 150}, title) || !ClearOf(hero, g.heroShift, {84, taglineY}, tagline)) {
        std::fprintf(stderr, "adgen: %s: the picture runs under its title or tagline\n", g.file.c_str());
        return false;
    }
    // The shift and both text positions must match those given to ClearOf, or its check says
    // nothing about this drawing.
    c.Draw(hero, g.heroShift, 0);
    c.Draw(title, 80, 150);
    c.Draw(tagline, 84, taglineY);
    // Spans x 80 to 440 and y 504 to 616; the radius equals half the height, so the ends are
    // round.
    c.FillOutlined(RoundRect({260, 560}, {180, 56}, 56), Linear({260, 504}, {260, 616}, Hex(0x7EDB5E), Hex(0x3E9E34)),
                   ink, 6);
    Canvas play = Text("PLAY FREE", 44, Hex(0xFFFFFF), ink, 3);
    c.Draw(play, 260 - play.Width() / 2.0f, 560 - play.Height() / 2.0f);
    Canvas note = Text("Another game by the Krovnik studio", 24, WithAlpha(Hex(0xFFFFFF), 0.85f), ink, 0);
    c.Draw(note, 80, 660);

    std::filesystem::path png = folder / (g.file + ".png");
    if (!SavePng(c, png.string())) {
        std::fprintf(stderr, "adgen: cannot write %s\n", png.c_str());
        return false;
    }
    std::ofstream side(folder / (g.file + ".json"));
    // The package id goes in unescaped, so it must hold nothing that JSON or a URL would need
    // escaped.
    side << "{\"url\": \"https://play.google.com/store/apps/details?id=" << g.packageId << "\"}\n";
    std::printf("%s (%dx%d) -> %s\n", png.c_str(), kWidth, kHeight, g.packageId.c_str());
    return static_cast<bool>(side);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws the house-ad creatives into an asset folder's ads/."};
    std::string assets;
    app.add_option("assets", assets, "asset folder to write into")->required();
    // Returns from main at once on bad arguments or --help, with CLI11's exit code.
    CLI11_PARSE(app, argc, argv);

    std::filesystem::path folder = std::filesystem::path(assets) / "ads";
    std::filesystem::create_directories(folder);
    const std::vector<Game> games = {
        {"house_pig_rush", "PIG RUSH", "Run, pig, run! Endless snout sprint.", "com.krovnik.pigrush", Hex(0x3FA7E0),
         Hex(0x1D5C9E), Pig, 110},
        {"house_lada_drift", "LADA DRIFT", "Sideways through the winter.", "com.krovnik.ladadrift", Hex(0xF2A03D),
         Hex(0x9E3D1D), Car, 70},
        {"house_boyar_tower", "BOYAR TOWER", "Stack it high. Keep the hat on.", "com.krovnik.boyartower", Hex(0x6F5BD6),
         Hex(0x2E216E), Tower, 100},
    };
    bool ok = true;
    for (const Game& g : games) {
        // Write has to stand first: with ok in front, one failure would short-circuit and skip the
        // remaining games.
        ok = Write(g, folder) && ok;
    }
    return ok ? 0 : 1;
}
