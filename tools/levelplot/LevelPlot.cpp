/*
 * Turns the automatic player's text output into an SVG chart in two independent steps:
 * ReadLevelResults parses lines into LevelResult records, and DifficultyPlot draws them. The
 * drawing first derives its scales from the highest level and difficulty, then writes the elements
 * from back to front, because SVG paints later elements over earlier ones: episode bands, grid
 * lines, bars, trend lines and labels.
 */
#include "levelplot/LevelPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace krovnik {

std::vector<LevelResult> ReadLevelResults(std::istream& in) {
    std::vector<LevelResult> results;
    for (std::string line; std::getline(in, line);) {
        LevelResult r;
        // Room for the seven characters that %7s may store plus the terminating zero; the two
        // sizes must change together.
        char outcome[8] = {};
        int pigs = 0;
        double seconds = 0.0;
        int hits = 0;
        int sampled = 0;
        // sscanf stops at the first mismatch and returns how many fields it stored, so 9 means the
        // line matched through to the difficulty. The pig, time and hit figures are read only to
        // get past them.
        int read = std::sscanf(
            line.c_str(), "level %d: %7s birds=%d/%d pigs_left=%d game_time=%lf first_hits=%d/%d difficulty=%lf",
            &r.level, outcome, &r.birdsUsed, &r.birdsGiven, &pigs, &seconds, &hits, &sampled, &r.difficulty);
        // %lf also accepts "nan" and "inf", which would spoil the scale. Levels must start at 1
        // because the plot subtracts 1 to find a slot and an episode.
        if (read == 9 && r.level > 0 && std::isfinite(r.difficulty)) {
            r.won = std::string(outcome) == "Won";
            results.push_back(r);
        }
    }
    return results;
}

namespace {

std::string Fixed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

}  // namespace

// `episodeLevels` must be positive, as it is used as a divisor. Results may come in any order, and
// empty results still give one episode of empty slots.
std::string DifficultyPlot(const std::vector<LevelResult>& results, int episodeLevels) {
    int last = episodeLevels;
    double top = 1.0;
    for (const LevelResult& r : results) {
        last = std::max(last, r.level);
        top = std::max(top, r.difficulty);
    }
    // Rounds up to whole episodes: with 28 levels each and a last level of 30, (30 + 27) / 28
    // gives 2 episodes and 56 slots.
    const int episodes = (last + episodeLevels - 1) / episodeLevels;
    const int slots = episodes * episodeLevels;
    // A whole number puts the highest grid line on the top edge, so 2.3 becomes 3. The starting
    // value of 1 keeps the division in y() away from zero.
    top = std::ceil(top);
    constexpr double kLeft = 50, kRight = 15, kTop = 40, kBottom = 40, kWidth = 960, kHeight = 360;
    const double plotW = kWidth - kLeft - kRight;
    const double plotH = kHeight - kTop - kBottom;
    const double slot = plotW / slots;
    auto x = [&](int level) { return kLeft + slot * (level - 1); };
    // SVG's y grows downwards, hence the 1 - d / top. With top = 2, a difficulty of 0.5 lands at
    // 40 + 280 * 0.75 = 250, and 0 at the base line, 320.
    auto y = [&](double d) { return kTop + plotH * (1.0 - d / top); };
    const char* fills[] = {"#6a9f3a", "#c98b2e", "#4f7fb0", "#8a5fa8"};

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
        << "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << kLeft << "\" y=\"20\" font-size=\"14\">Difficulty per level: (1 - share of first pulls "
        << "that hit a pig) + birds used - 1; the line: mean of 7 neighbouring levels</text>\n";
    for (int e = 0; e < episodes; ++e) {
        double x0 = x(e * episodeLevels + 1);
        svg << "<rect x=\"" << x0 << "\" y=\"" << kTop << "\" width=\"" << slot * episodeLevels << "\" height=\""
            << plotH << "\" fill=\"" << (e % 2 == 0 ? "#f4f4f4" : "#e8e8e8") << "\"/>\n"
            << "<text x=\"" << x0 + 4 << "\" y=\"" << kTop + 14 << "\" fill=\"#555\">Episode " << e + 1 << "</text>\n";
    }
    for (int d = 0; d <= static_cast<int>(top); ++d) {
        svg << "<line x1=\"" << kLeft << "\" x2=\"" << kLeft + plotW << "\" y1=\"" << y(d) << "\" y2=\"" << y(d)
            << "\" stroke=\"#ccc\"/>\n"
            << "<text x=\"" << kLeft - 8 << "\" y=\"" << y(d) + 4 << "\" text-anchor=\"end\">" << d << "</text>\n";
    }
    for (const LevelResult& r : results) {
        // Integer division gives the episode from 0: with 28 levels each, level 28 yields 0 and
        // level 29 yields 1. Colours repeat after four episodes.
        const char* fill = fills[((r.level - 1) / episodeLevels) % 4];
        // SVG does not allow a negative height, so a difficulty below zero gets a bar of no
        // height.
        double h = std::max(0.0, r.difficulty) / top * plotH;
        svg << "<rect x=\"" << x(r.level) + slot * 0.1 << "\" y=\"" << y(r.difficulty) << "\" width=\"" << slot * 0.8
            << "\" height=\"" << h << "\" fill=\"" << (r.won ? fill : "none") << "\" stroke=\""
            << (r.won ? fill : "#d00") << "\"><title>level " << r.level << ": " << (r.won ? "Won" : "Lost") << " birds "
            << r.birdsUsed << "/" << r.birdsGiven << " difficulty " << Fixed(r.difficulty) << "</title></rect>\n";
        if (!r.won) {
            svg << "<text x=\"" << x(r.level) + slot * 0.5 << "\" y=\"" << y(r.difficulty) - 3
                << "\" text-anchor=\"middle\" fill=\"#d00\">lost</text>\n";
        }
    }
    // The trend within each episode: the mean of each level and its neighbours up to three levels away.
    for (int e = 0; e < episodes; ++e) {
        std::vector<const LevelResult*> in;
        for (const LevelResult& r : results) {
            if ((r.level - 1) / episodeLevels == e) {
                in.push_back(&r);
            }
        }
        // The polyline joins its points in the order written, so they must run by level, whatever
        // the input order.
        std::sort(in.begin(), in.end(), [](const LevelResult* a, const LevelResult* b) { return a->level < b->level; });
        if (in.size() < 2) {
            continue;
        }
        svg << "<polyline fill=\"none\" stroke=\"#333\" stroke-width=\"2\" points=\"";
        // The window goes by level number, not position, so gaps and episode ends just leave fewer
        // values to average. With levels 1, 2, 3 and 8 present, level 1 averages the first three
        // and level 8 stands alone. Each level matches itself, so `count` is never zero.
        for (const LevelResult* r : in) {
            double sum = 0.0;
            int count = 0;
            for (const LevelResult* o : in) {
                if (std::abs(o->level - r->level) <= 3) {
                    sum += o->difficulty;
                    ++count;
                }
            }
            svg << x(r->level) + slot * 0.5 << "," << y(sum / count) << " ";
        }
        svg << "\"/>\n";
    }
    // The first step is 6 and the rest 7, which labels 1, 7, 14, 21, 28 and so on.
    for (int level = 1; level <= slots; level += (level == 1 ? 6 : 7)) {
        svg << "<text x=\"" << x(level) + slot * 0.5 << "\" y=\"" << kTop + plotH + 16 << "\" text-anchor=\"middle\">"
            << level << "</text>\n";
    }
    svg << "<text x=\"" << kLeft + plotW / 2 << "\" y=\"" << kHeight - 8 << "\" text-anchor=\"middle\">level</text>\n"
        << "</svg>\n";
    return svg.str();
}

}  // namespace krovnik
