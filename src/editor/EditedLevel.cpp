/*
 * Turns a level under construction into level-file text and back, and holds the two tables that
 * the rest of the editor indexes by position: the pieces on offer and the bird kinds a level can
 * give. ToFile leaves out what equals a default and FromFile fills the same defaults in again, so
 * a level survives the round trip up to the four decimals that are written. FromFile builds its
 * result aside and hands back nothing, with a reason, at the first thing it cannot keep. Both
 * tables are built at first use and stay unchanged afterwards.
 */
#include "editor/EditedLevel.h"

#include <cmath>
#include <cstdio>

#include "flow/Level.h"
#include "gameplay/BirdKind.h"
#include "platform/services/Json.h"

namespace krovnik {

using namespace platform;

namespace {

// Short and exact enough for a file: up to four decimals, no trailing zeros.
std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
    std::string s = buf;
    // "2.5000" becomes "2.5" and "2.0000" becomes "2." and then "2". The point stops the loop, so
    // the zeros of "100" survive.
    while (s.back() == '0') {
        s.pop_back();
    }
    if (s.back() == '.') {
        s.pop_back();
    }
    // A tiny negative such as -0.00001 prints as "-0.0000" and would otherwise stay "-0".
    return s == "-0" ? "0" : s;
}

// An absent value counts as success and leaves `out` alone, so the caller's default stands. A
// single number fills both axes: a scale of 2 reads as {2, 2}.
bool ReadPair(const JsonValue* v, Vector2& out) {
    if (v == nullptr) {
        return true;
    }
    if (v->isNumber()) {
        out = {static_cast<float>(v->AsDouble()), static_cast<float>(v->AsDouble())};
        // Tested after the narrowing, because a finite double can be too large for a float.
        return std::isfinite(out.x);
    }
    if (!v->isList() || v->AsList().size() < 2 || !v->AsList()[0].isNumber() || !v->AsList()[1].isNumber()) {
        return false;
    }
    out = {static_cast<float>(v->AsList()[0].AsDouble()), static_cast<float>(v->AsList()[1].AsDouble())};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

}  // namespace

// The position in this list is the number in a palette slot's name, so the order decides which
// piece a slot places. 3 materials times 7 shapes, plus 7 single pieces, make 28 entries.
const std::vector<PaletteEntry>& EditedLevel::Palette() {
    static const std::vector<PaletteEntry> palette = [] {
        std::vector<PaletteEntry> p;
        for (const char* material : {"Wood", "Stone", "Glass"}) {
            for (const char* shape : {"Block", "Square", "Small", "Plank", "Pillar", "Wedge", "Round"}) {
                p.push_back({std::string("prefabs/bricks/") + material + shape});
            }
        }
        p.push_back({"prefabs/bricks/Crate"});
        p.push_back({"prefabs/pigs/Pig"});
        p.push_back({"prefabs/pigs/PigBig"});
        p.push_back({"prefabs/terrain/Ledge", {2, 1}});
        p.push_back({"prefabs/terrain/SlopeUp", {1.5f, 1.5f}});
        p.push_back({"prefabs/terrain/SlopeDown", {1.5f, 1.5f}});
        p.push_back({"prefabs/terrain/Pit", {3, 0.5f}});
        return p;
    }();
    return palette;
}

// Kinds without a count member are passed over, so an index here is not an index into BirdKinds().
// The pointers lead into that table.
const std::vector<const BirdKind*>& EditedLevel::GivenKinds() {
    static const std::vector<const BirdKind*> kinds = [] {
        std::vector<const BirdKind*> out;
        for (const BirdKind& kind : BirdKinds()) {
            if (kind.count != nullptr) {
                out.push_back(&kind);
            }
        }
        return out;
    }();
    return kinds;
}

std::vector<int> EditedLevel::StartingBirds() {
    std::vector<int> birds(GivenKinds().size(), 0);
    birds[0] = 2;
    return birds;
}

// Counts of zero, a rotation of 0 and a scale of 1 by 1 are not written; FromFile reads their
// absence as those values.
std::string EditedLevel::ToFile() const {
    std::string out =
        "{\n    \"name\": \"0\",\n    \"active\": false,\n    \"components\": [\n        {\"type\": \"Level\"";
    for (std::size_t i = 0; i < birds.size(); ++i) {
        if (birds[i] > 0) {
            out += ", \"" + std::string(GivenKinds()[i]->countField) + "\": " + std::to_string(birds[i]);
        }
    }
    out += "}\n    ],\n    \"children\": [";
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const PlacedPiece& p = pieces[i];
        out += std::string(i == 0 ? "\n" : ",\n") + "        {\"prefab\": \"" + p.prefab +
               "\", \"transform\": {\"position\": [" + Number(p.position.x) + ", " + Number(p.position.y) + "]";
        if (p.rotation != 0.0f) {
            out += ", \"rotation\": " + Number(p.rotation);
        }
        if (p.scale.x != 1.0f || p.scale.y != 1.0f) {
            out += ", \"scale\": [" + Number(p.scale.x) + ", " + Number(p.scale.y) + "]";
        }
        out += "}}";
    }
    out += pieces.empty() ? "]\n}\n" : "\n    ]\n}\n";
    return out;
}

std::optional<EditedLevel> EditedLevel::FromFile(std::string_view text, std::string& why) {
    JsonResult parsed = Json::Parse(text);
    if (!parsed) {
        why = "bad JSON: " + parsed.error;
        return std::nullopt;
    }
    const JsonValue& root = parsed.value;
    EditedLevel level;
    // Zeros instead of the starting birds: a kind that the file does not name must read as none,
    // not as the two of a new level.
    level.birds.assign(GivenKinds().size(), 0);
    const JsonValue* components = root.Find("components");
    bool roster = false;
    for (const JsonValue& c : components != nullptr ? components->AsList() : JsonValue::List{}) {
        const JsonValue* type = c.Find("type");
        if (type == nullptr || type->AsString() != "Level") {
            continue;
        }
        roster = true;
        for (std::size_t i = 0; i < GivenKinds().size(); ++i) {
            const std::string field(GivenKinds()[i]->countField);
            if (const JsonValue* n = c.Find(field)) {
                // A count out of range refuses the whole file instead of being clamped.
                if (!n->isInteger() || n->AsInteger() < 0 || n->AsInteger() > Level::MaxCount) {
                    why = "the count of " + field + " is not a number from 0 to 99";
                    return std::nullopt;
                }
                level.birds[i] = static_cast<int>(n->AsInteger());
            }
        }
    }
    if (!roster) {
        why = "a level needs a Level component on its root";
        return std::nullopt;
    }
    const JsonValue* children = root.Find("children");
    for (const JsonValue& child : children != nullptr ? children->AsList() : JsonValue::List{}) {
        const JsonValue* prefab = child.Find("prefab");
        if (prefab == nullptr || !prefab->isString()) {
            why = "the editor keeps only copies of pieces (\"prefab\"), and a child is none";
            return std::nullopt;
        }
        PlacedPiece piece{prefab->AsString(), {0, 0}};
        if (const JsonValue* t = child.Find("transform")) {
            const JsonValue* rotation = t->Find("rotation");
            // A missing position stays at the origin and a missing scale at 1 by 1, since ReadPair
            // accepts null.
            if (!ReadPair(t->Find("position"), piece.position) || !ReadPair(t->Find("scale"), piece.scale) ||
                (rotation != nullptr && !rotation->isNumber())) {
                why = "a piece's transform is unreadable";
                return std::nullopt;
            }
            piece.rotation = rotation != nullptr ? static_cast<float>(rotation->AsDouble()) : 0.0f;
        }
        level.pieces.push_back(std::move(piece));
    }
    return level;
}

}  // namespace krovnik
