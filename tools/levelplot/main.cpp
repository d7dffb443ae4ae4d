#include <iostream>

#include "levelplot/LevelPlot.h"

// Reads the automatic player's result lines on standard input and writes the difficulty plot (SVG) on
// standard output.
int main() {
    constexpr int kEpisodeLevels = 28;
    std::vector<krovnik::LevelResult> results = krovnik::ReadLevelResults(std::cin);
    if (results.empty()) {
        std::cerr << "levelplot: no result line with a difficulty figure on standard input\n";
        return 2;
    }
    std::cout << krovnik::DifficultyPlot(results, kEpisodeLevels);
    return std::cout ? 0 : 2;
}
