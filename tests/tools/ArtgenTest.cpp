/*
 * Runs the art and advert generators as child processes and checks the files they leave behind.
 * Each test gets a scratch folder of its own, spawns a tool into it and goes on only when the exit
 * code is 0. Pictures are then decoded and looked at pixel by pixel, while sounds are read as raw
 * bytes. The number of files found is checked as well, because a loop over an empty list would
 * pass without testing anything.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// Gives the program's exit code, or -1 when it cannot be spawned or is ended by a signal.
// posix_spawn does not search PATH, so the program must be given as a path.
int RunTool(const char* program, std::vector<std::string> args) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) {
        // argv only points into the strings of args, so args must not change from here until the
        // spawn.
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunArtgen(std::vector<std::string> args) {
    return RunTool(KROVNIK_ARTGEN, std::move(args));
}

// A file that cannot be opened reads as an empty string, without an exception.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian on any host: the bytes 44 AC 00 00 give 0xAC44, which is 44100. The step through
// unsigned char stops bytes from 0x80 up from being sign-extended. The caller makes sure that at +
// 3 is inside the string.
std::uint32_t U32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

class ArtgenTest : public ::testing::Test {
protected:
    krovnik::test::ScratchDir _scratch{"artgen"};
    fs::path _dir = _scratch.path;

    // Searches subfolders too, and the extension includes its dot. The order is unspecified, and a
    // missing folder throws, which fails the test.
    std::vector<fs::path> Files(const fs::path& under, const std::string& extension) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::recursive_directory_iterator(under)) {
            if (e.path().extension() == extension) {
                out.push_back(e.path());
            }
        }
        return out;
    }
};

TEST_F(ArtgenTest, EveryPictureIsAReadablePngWithPixels) {
    ASSERT_EQ(RunArtgen({_dir.string(), "--no-music", "--sheet", (_dir / "sheet.png").string()}), 0);
    auto pngs = Files(_dir / "sprites", ".png");
    ASSERT_GT(pngs.size(), 100u);
    for (const fs::path& file : pngs) {
        SDL_Surface* s = IMG_Load(file.c_str());
        ASSERT_NE(s, nullptr) << file;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        bool drawn = false;
        for (int y = 0; y < rgba->h && !drawn; ++y) {
            // Rows are stepped by pitch, since a surface may pad them. RGBA32 puts the bytes in
            // the order R, G, B, A on every host, so alpha is at x * 4 + 3.
            const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w && !drawn; ++x) {
                drawn = row[x * 4 + 3] != 0;
            }
        }
        EXPECT_TRUE(drawn) << file << " is empty";
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(s);
    }
    struct Case {
        const char* Name;
        int Width, Height;
    };
    for (const Case& c :
         {Case{"sprites/birds/boyar.png", 100, 100}, Case{"sprites/birds/cluster.png", 40, 40},
          Case{"sprites/bricks/wood_plank.png", 200, 25}, Case{"sprites/bricks/glass_pillar_damaged.png", 25, 200},
          Case{"sprites/world/layer_near_ep2.png", 2048, 512}, Case{"sprites/ui/app_icon.png", 256, 256}}) {
        SDL_Surface* s = IMG_Load((_dir / c.Name).c_str());
        ASSERT_NE(s, nullptr) << c.Name;
        EXPECT_EQ(s->w, c.Width) << c.Name;
        EXPECT_EQ(s->h, c.Height) << c.Name;
        SDL_FreeSurface(s);
    }
    EXPECT_TRUE(fs::exists(_dir / "sheet.png"));
}

TEST_F(ArtgenTest, EverySoundIsMono16BitPcmAndMusicLoopsLastTwentyToFortySeconds) {
    ASSERT_EQ(RunArtgen({_dir.string()}), 0);
    auto wavs = Files(_dir, ".wav");
    ASSERT_GT(wavs.size(), 30u);
    int loops = 0;
    for (const fs::path& file : wavs) {
        std::string b = Slurp(file);
        // Guards the fixed offsets below, which read up to byte 43.
        ASSERT_GE(b.size(), 44u) << file;
        EXPECT_EQ(b.substr(0, 4), "RIFF") << file;
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ") << file;
        EXPECT_EQ(U32(b, 4), b.size() - 8) << file;
        // Two 16-bit fields are read as one number: the format is in the low half, the channel
        // count in the high half.
        EXPECT_EQ(U32(b, 20) & 0xffff, 1u) << file << " is not PCM";
        EXPECT_EQ(U32(b, 20) >> 16, 1u) << file << " is not mono";
        std::uint32_t rate = U32(b, 24);
        EXPECT_TRUE(rate == 22050 || rate == 44100) << file;
        EXPECT_EQ(U32(b, 32) >> 16, 16u) << file;
        EXPECT_EQ(b.substr(36, 4), "data") << file;
        // Holds only when the samples run to the end of the file with no chunk after them.
        EXPECT_EQ(U32(b, 40), b.size() - 44) << file;
        // Two bytes per mono sample: 882000 bytes at 22050 Hz are 20 seconds.
        double seconds = static_cast<double>(U32(b, 40)) / 2 / rate;
        EXPECT_GT(seconds, 0.05) << file;
        if (file.parent_path().filename() == "music") {
            EXPECT_EQ(rate, 22050u) << file;
            EXPECT_GE(seconds, 20) << file;
            EXPECT_LE(seconds, 40) << file;
            ++loops;
        }
    }
    EXPECT_EQ(loops, 6);
}

TEST_F(ArtgenTest, OutputIsTheSameOnEveryRun) {
    ASSERT_EQ(RunArtgen({(_dir / "a").string(), "--no-music"}), 0);
    ASSERT_EQ(RunArtgen({(_dir / "b").string(), "--no-music"}), 0);
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(_dir / "a")) {
        if (e.is_regular_file()) {
            fs::path twin = _dir / "b" / fs::relative(e.path(), _dir / "a");
            // Compared inside EXPECT_TRUE, so a mismatch prints the path and not the bytes of both
            // files.
            EXPECT_TRUE(Slurp(e.path()) == Slurp(twin)) << twin << " differs between runs";
            ++compared;
        }
    }
    EXPECT_GT(compared, 100);
}

// Every advert's tagline (its cream words) stands on the background alone: no stroke of the picture (a speed
// line, light on the sky) runs under its words.
TEST_F(ArtgenTest, NoAdvertsPictureRunsUnderItsTagline) {
    ASSERT_EQ(RunTool(KROVNIK_ADGEN, {_dir.string()}), 0);
    auto pngs = Files(_dir / "ads", ".png");
    ASSERT_EQ(pngs.size(), 3u);
    for (const fs::path& file : pngs) {
        SCOPED_TRACE(file.filename().string());
        SDL_Surface* s = IMG_Load(file.c_str());
        ASSERT_NE(s, nullptr);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        auto at = [&](int x, int y) {
            return static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        };
        // The box starts inside out: with no matching pixel x1 stays -1 and the assertion after
        // the loop fails.
        int x0 = rgba->w, x1 = -1, y0 = rgba->h, y1 = -1;
        for (int y = 0; y < rgba->h; ++y) {
            for (int x = 0; x < rgba->w; ++x) {
                const std::uint8_t* p = at(x, y);
                // The colour is 255, 243, 196, and the ranges allow for blended edges. The title's
                // pure white is kept out by its green and blue of 255.
                if (p[0] > 247 && p[1] > 233 && p[1] < 253 && p[2] > 184 && p[2] < 208) {  // #FFF3C4
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
        }
        ASSERT_GT(x1, x0) << "no tagline found";
        int stroke = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // For example, white at 0.6 over the sky colour 63, 167, 224 blends to about 178,
                // 220, 243 and counts, while pure white does not, its blue being no higher than
                // its red.
                const std::uint8_t* p = at(x, y);
                // Light and cool (white over the sky), neither the cream words nor their dark rim.
                stroke += p[2] > 225 && p[2] > p[0] + 30 && p[1] > 190 && p[0] > 120;
            }
        }
        SDL_FreeSurface(rgba);
        EXPECT_EQ(stroke, 0);
    }
}

}  // namespace
