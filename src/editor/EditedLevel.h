#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vector.h"

namespace krovnik {
struct BirdKind;
}

namespace krovnik {

// One body of a level being made: a copy of a shipped piece where the player put it.
struct PlacedPiece {
    std::string prefab;  // "prefabs/bricks/WoodBlock"
    platform::Vector2 position;
    float rotation = 0.0f;  // degrees
    platform::Vector2 scale{1.0f, 1.0f};
    bool operator==(const PlacedPiece&) const = default;
};

// A shipped piece the editor offers, at the size it is placed with.
struct PaletteEntry {
    std::string prefab;
    platform::Vector2 scale{1.0f, 1.0f};
};

// A level being made: its pieces and its birds, written as a level file of the same format as the shipped ones.
struct EditedLevel {
    // The kinds a level gives, in the order of the bird kinds' table: the editor's bird buttons, and `birds`.
    static const std::vector<const BirdKind*>& GivenKinds();

    std::vector<PlacedPiece> pieces;
    std::vector<int> birds = StartingBirds();  // per kind of GivenKinds()

    // A new level's birds: two of the plain kind.
    static std::vector<int> StartingBirds();

    // Every brick shape in wood, stone and glass, the crate, both pigs and the terrain pieces.
    static const std::vector<PaletteEntry>& Palette();

    // The level file: one inactive root named "0" (a player's level) with its Level and every piece.
    std::string ToFile() const;
    // The pieces and birds of a level file (the editor's own, or one written by hand: prefab instances with a
    // position, rotation and scale; anything else of them is not kept). Nothing, with `why`, for another text.
    static std::optional<EditedLevel> FromFile(std::string_view text, std::string& why);

    bool operator==(const EditedLevel&) const = default;
};

}  // namespace krovnik
