/*
 * Checks both halves of the level plot: reading results out of autoplay's text output, and turning
 * results into an SVG, which is judged by counting marks in its text.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "levelplot/LevelPlot.h"

using namespace krovnik;

namespace {

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST(LevelPlotTest, ReadsTheResultLinesThatCarryAFigureAndSkipsTheRest) {
    // Three of the six lines must survive. The autoplay message is no result, level 3 has no
    // difficulty figure, and "level x" has no number.
    std::istringstream in(
        "level 1: Won birds=1/2 pigs_left=0 game_time=9.12 first_hits=3/48 difficulty=0.94\n"
        "autoplay: level 2 was not reached through the menus: its button is locked\n"
        "level 2: Lost birds=0/3 pigs_left=2 game_time=0.00 first_hits=0/0 difficulty=1.00\n"
        "level 3: Won birds=1/3 pigs_left=0 game_time=7.73\n"
        "level 30: Won birds=3/4 pigs_left=0 game_time=34.45 first_hits=12/48 difficulty=2.75\n"
        "level x: Won birds=1/2 pigs_left=0 game_time=1 first_hits=1/1 difficulty=0\n");
    std::vector<LevelResult> r = ReadLevelResults(in);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].level, 1);
    EXPECT_TRUE(r[0].won);
    EXPECT_DOUBLE_EQ(r[0].difficulty, 0.94);
    EXPECT_EQ(r[1].level, 2);
    EXPECT_FALSE(r[1].won);
    EXPECT_EQ(r[2].level, 30);
    EXPECT_EQ(r[2].birdsUsed, 3);
    EXPECT_EQ(r[2].birdsGiven, 4);
}

TEST(LevelPlotTest, DrawsABarPerLevelInItsEpisodeAndMarksLostLevels) {
    // With 28 levels to an episode, levels 1 and 2 share the first, 29 opens the second and 60
    // falls in the third (57 to 84). Only the first has two levels.
    std::vector<LevelResult> results = {
        {1, true, 1, 2, 0.5}, {2, true, 2, 3, 1.5}, {29, false, 0, 3, 1.0}, {60, true, 4, 5, 3.7}};
    std::string svg = DifficultyPlot(results, 28);
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_EQ(Count(svg, "<title>level "), 4);
    EXPECT_EQ(Count(svg, "<polyline"), 1);  // a trend needs two levels of an episode
    EXPECT_EQ(Count(svg, ">Episode "), 3);
    EXPECT_EQ(Count(svg, ">lost<"), 1);
    // The scale reaches the hardest level.
    EXPECT_NE(svg.find(">4</text>"), std::string::npos);
}

}  // namespace
