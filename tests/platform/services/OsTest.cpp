/*
 * Checks the calls that leave the game: opening addresses and store pages, sharing, and asking for
 * a rating. Most tests go through a recording backend and compare what reached it, with the log
 * capture counting refusals; the last test uses the desktop backend with a presenter and the SDL
 * clipboard.
 */
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/Os.h"
#include "support/RecordingOs.h"

using namespace krovnik::platform;
using ::testing::ElementsAre;

namespace {

struct OsTest : ::testing::Test {
    LogCapture log;
    RecordingOs os;
};

// An accepted address reaches the backend unchanged, capitals included, while a refused one
// returns false, logs an error and never arrives there. Matching the scheme is not enough: blanks,
// line breaks, a single slash and a missing host are refused too.
TEST_F(OsTest, OpensOnlyTheSchemesTheGameUses) {
    const std::vector<std::string> allowed = {"https://ads.example.com/privacy-policy", "http://127.0.0.1:8080/x",
                                              "instagram://user?username=krovnik.studio", "fb://page/123456789",
                                              "HTTPS://Example.com"};
    for (const std::string& a : allowed) {
        EXPECT_TRUE(Os::OpenURL(a)) << a;
    }
    for (const char* refused :
         {"file:///etc/passwd", "javascript:alert(1)", "market://details?id=com.a.b", "smb://host/share", "https://a b",
          "https://a\nb", "", "--help", "xdg-open", "https:/x", "https:///etc", "mailto:a@b.c"}) {
        EXPECT_FALSE(Os::OpenURL(refused)) << refused;
    }
    EXPECT_EQ(os.Addresses(), allowed);
    // One error for each of the twelve refused addresses, and none for the accepted ones.
    EXPECT_EQ(log.errors().size(), 12u);
    EXPECT_EQ(log.Count(LogLevel::Info, "Opening fb://page/123456789"), 1);
}

// An id needs at least two parts joined by dots, each starting with a letter. "com.1game" fails on
// the digit, and "&hl=en" would add a parameter to the store address.
TEST_F(OsTest, StorePageByApplicationId) {
    EXPECT_TRUE(Os::OpenStorePage("com.studio.game"));
    EXPECT_TRUE(Os::OpenStorePage("org.Krovnik_2.pig_rush"));
    for (const char* bad : {"", "com", "com..game", ".com.game", "com.game.", "com.1game", "com.studio.game&hl=en",
                            "com.studio/../x", "com.stu dio", "-com.a"}) {
        EXPECT_FALSE(Os::OpenStorePage(bad)) << bad;
    }
    EXPECT_THAT(os.Addresses(), ElementsAre("https://play.google.com/store/apps/details?id=com.studio.game",
                                            "https://play.google.com/store/apps/details?id=org.Krovnik_2.pig_rush"));
    EXPECT_EQ(log.errors().size(), 10u);
}

TEST_F(OsTest, ShareSheetAndRatingPromptReachTheBackend) {
    Os::ShowShareSheet({"Check out 'Krovnik'\nhttps://s.example/k", Vector2{10, 20}, nullptr});
    Os::RequestRatingPrompt();
    ASSERT_EQ(os.records.size(), 2u);
    EXPECT_EQ(os.records[0].kind, RecordingOs::Record::Kind::ShareSheet);
    EXPECT_EQ(os.records[0].text, "Check out 'Krovnik'\nhttps://s.example/k");
    EXPECT_EQ(os.records[0].anchor->y, 20.0f);
    EXPECT_EQ(os.records[1].kind, RecordingOs::Record::Kind::RatingPrompt);
}

struct Presenter : OsPresenter {
    void PresentShareSheet(const ShareSheet& sheet) override { shared.push_back(sheet.text); }
    void PresentRatingPrompt() override { ++prompts; }
    std::vector<std::string> shared;
    int prompts = 0;
};

// The desktop backend: the presenter shows the overlays and the share text lands on the clipboard.
TEST(OsDesktopTest, PresenterShowsOverlaysAndClipboardGetsTheText) {
    // SDL's clipboard belongs to the video subsystem, so that has to be running before the share
    // text is copied.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        Presenter p;
        Os::SetPresenter(&p);
        Os::ShowShareSheet({"Check out 'Krovnik'\nlink", std::nullopt, nullptr});
        Os::RequestRatingPrompt();
        EXPECT_THAT(p.shared, ElementsAre("Check out 'Krovnik'\nlink"));
        EXPECT_EQ(p.prompts, 1);
        // SDL hands back an allocated copy, which the caller frees with SDL_free.
        char* clip = SDL_GetClipboardText();
        EXPECT_STREQ(clip, "Check out 'Krovnik'\nlink");
        SDL_free(clip);
    }
    // The presenter's destruction at the end of the block has cleared the global pointer, with no
    // call to SetPresenter(nullptr).
    EXPECT_EQ(Os::presenter(), nullptr);
    Os::RequestRatingPrompt();  // nothing installed: no crash
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
