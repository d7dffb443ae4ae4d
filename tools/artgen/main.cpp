/*
 * Runs one generation pass over a single Catalog built on the asset folder: each Make function in
 * turn is handed that same object, which later supplies the contact sheet, the listing and the
 * overall result. The exit code is 0 only when the catalog's Ok() holds at the end.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "Art.h"

int main(int argc, char** argv) {
    CLI::App app{"Draws the game's sprites and synthesises its sounds and music into an asset folder."};
    std::string assets;
    std::string sheet;
    std::string listing;
    bool noMusic = false;
    app.add_option("assets", assets, "asset folder to write into")->required();
    app.add_option("--sheet", sheet, "also write a contact sheet of every sprite to this PNG");
    app.add_option("--listing", listing, "also write the table of generated files (markdown) here");
    app.add_flag("--no-music", noMusic, "skip the music loops (quicker)");
    CLI11_PARSE(app, argc, argv);

    using namespace krovnik::artgen;
    Catalog out(assets);
    MakeBirds(out);
    MakePigs(out);
    MakeBricks(out);
    MakeWorld(out);
    MakeFx(out);
    MakeUi(out);
    MakeSounds(out);
    if (!noMusic) {
        MakeMusic(out);
    }
    // A contact sheet that cannot be saved ends the run here, so no listing is printed.
    if (!sheet.empty() && !out.SaveContactSheet(sheet)) {
        std::fprintf(stderr, "artgen: cannot write %s\n", sheet.c_str());
        return 1;
    }
    if (!listing.empty()) {
        std::ofstream file(listing);
        out.PrintListing(file);
    } else {
        out.PrintListing(std::cout);
    }
    return out.Ok() ? 0 : 1;
}
