#pragma once

#include <istream>
#include <string>
#include <vector>

namespace krovnik {

// One level's result as the automatic player prints it.
struct LevelResult {
    int level = 0;
    bool won = false;
    int birdsUsed = 0;
    int birdsGiven = 0;
    double difficulty = 0.0;
};

// The result lines in `in` that carry a difficulty figure; other lines are skipped.
std::vector<LevelResult> ReadLevelResults(std::istream& in);

// A bar chart of difficulty per level as an SVG document: one slot per level number, episodes of
// `episodeLevels` shaded apart, lost levels marked, and each episode's trend drawn as a line.
std::string DifficultyPlot(const std::vector<LevelResult>& results, int episodeLevels);

}  // namespace krovnik
