/*
 * Reads and writes session recordings as text: a header object on the first line, then one JSON
 * object per frame. HeaderLine and FrameLine produce the lines; Load reads a file and hands its
 * text to Parse, which stops at the first fault. The helpers throw Bad without a position, and
 * Parse turns it into an error text with name and line number. What the writers emit must match
 * the field lists and event shapes that the parsers accept, so both sides change together. Only an
 * unfinished last frame line is forgiven: it is dropped with a note.
 */
#include "session/InputRecording.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/core/EnumNames.h"
#include "platform/core/JsonText.h"

namespace krovnik {

using namespace platform;

namespace {

// Floats are parsed straight into floats, so that every recorded value comes back bit for bit.
using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// A fault in one line; the reader adds the file and line.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A finger's phase as a recording spells it. Stationary never reaches the event queue, so it has no name.
constexpr EnumName<TouchPhase> kPhases[] = {{"began", TouchPhase::Began},
                                            {"moved", TouchPhase::Moved},
                                            {"ended", TouchPhase::Ended},
                                            {"canceled", TouchPhase::Canceled}};

float Number(const Json& v, const std::string& what) {
    if (!v.is_number()) {
        throw Bad(what + " must be a number");
    }
    // Whole numbers are accepted too: 3 is read as 3.0.
    float f = v.get<float>();
    if (!std::isfinite(f)) {
        throw Bad(what + " must be a finite number");
    }
    return f;
}

std::int64_t Integer(const Json& v, const std::string& what, std::int64_t lo, std::int64_t hi) {
    // The parser stores a number without a minus sign as unsigned, so it is compared as unsigned:
    // 18446744073709551615 is refused as too large instead of turning into -1. hi must not be
    // negative, since the cast would make it huge. A value written as 2.0 is no integer here.
    bool ok =
        v.is_number_integer() && (v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)
                                                         : v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi);
    if (!ok) {
        throw Bad(what + " must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    return v.get<std::int64_t>();
}

std::pair<int, int> ScreenSize(const Json& v) {
    if (!v.is_array() || v.size() != 2) {
        throw Bad("\"screen\" must be [width, height]");
    }
    return {static_cast<int>(Integer(v[0], "the screen width", 1, 8192)),
            static_cast<int>(Integer(v[1], "the screen height", 1, 8192))};
}

std::vector<std::string> Strings(const Json& v, const std::string& what) {
    if (!v.is_array()) {
        throw Bad(what + " must be a list of strings");
    }
    std::vector<std::string> out;
    for (const Json& s : v) {
        if (!s.is_string()) {
            throw Bad(what + " must be a list of strings");
        }
        out.push_back(s.get<std::string>());
    }
    return out;
}

InputEvent ParseEvent(const Json& v, std::size_t index) {
    const std::string where = "input event " + std::to_string(index + 1);
    if (!v.is_array() || v.empty() || !v[0].is_string()) {
        throw Bad(where + " must be a list that starts with its kind");
    }
    const std::string kind = v[0].get<std::string>();
    // n counts the kind itself, so "move" with x and y needs 3. This has to run before a branch
    // reads v[1] and beyond, because indexing a const array past its end is undefined.
    auto arity = [&](std::size_t n) {
        if (v.size() != n) {
            throw Bad(where + " (\"" + kind + "\") must have " + std::to_string(n - 1) + " values");
        }
    };
    InputEvent e;
    if (kind == "down" || kind == "up") {
        arity(2);
        e.kind = kind == "down" ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        e.id = Integer(v[1], where + ": the button", 0, 2);
    } else if (kind == "move") {
        arity(3);
        e.kind = InputEvent::Kind::Move;
        e.position = {Number(v[1], where + ": x"), Number(v[2], where + ": y")};
    } else if (kind == "scroll") {
        arity(2);
        e.kind = InputEvent::Kind::Scroll;
        e.amount = Number(v[1], where + ": the notches");
    } else if (kind == "touch") {
        arity(5);
        e.kind = InputEvent::Kind::Finger;
        e.id = Integer(v[1], where + ": the finger", std::numeric_limits<std::int64_t>::min(),
                       std::numeric_limits<std::int64_t>::max());
        // A phase that is not a string becomes an empty one, which matches no name and gets the
        // same message as a misspelt phase.
        const std::string phase = v[2].is_string() ? v[2].get<std::string>() : std::string();
        auto known = ValueIn<TouchPhase>(kPhases, phase);
        if (!known) {
            throw Bad(where + ": the phase must be \"began\", \"moved\", \"ended\" or \"canceled\"");
        }
        e.phase = *known;
        e.position = {Number(v[3], where + ": x"), Number(v[4], where + ": y")};
    } else if (kind == "release-all") {
        arity(1);
        e.kind = InputEvent::Kind::ReleaseAll;
    } else {
        throw Bad(where + " has the unknown kind \"" + kind + "\"");
    }
    return e;
}

// The inverse of ParseEvent: the number and order of the elements must be what it expects, so a
// finger is written as five elements, namely kind, id, phase, x and y.
Json EventJson(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::ButtonDown:
            return Json::array({"down", e.id});
        case InputEvent::Kind::ButtonUp:
            return Json::array({"up", e.id});
        case InputEvent::Kind::Move:
            return Json::array({"move", e.position.x, e.position.y});
        case InputEvent::Kind::Scroll:
            return Json::array({"scroll", e.amount});
        case InputEvent::Kind::Finger:
            return Json::array(
                {"touch", e.id, NameIn<TouchPhase>(kPhases, e.phase, "canceled"), e.position.x, e.position.y});
        case InputEvent::Kind::ReleaseAll:
            return Json::array({"release-all"});
    }
    return Json::array({"release-all"});
}

// A line's JSON, or a discarded value; a line nested too deep is never parsed.
Json ParseJson(std::string_view line) {
    if (JsonTooDeepAt(line, false) != std::string_view::npos) {
        throw Bad("nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
    }
    return Json::parse(line.begin(), line.end(), nullptr, false);
}

Json ParseLine(std::string_view line) {
    Json v = ParseJson(line);
    // Broken JSON arrives as a discarded value, not as an exception, so it is told apart here from
    // valid JSON of another type.
    if (v.is_discarded()) {
        throw Bad("not JSON");
    }
    if (!v.is_object()) {
        throw Bad("not a JSON object");
    }
    return v;
}

// Optional fields may simply be absent, so without this check a misspelt one would pass silently
// and leave its default in place.
void CheckKeys(const Json& v, std::initializer_list<const char*> known) {
    for (auto it = v.begin(); it != v.end(); ++it) {
        bool ok = false;
        for (const char* k : known) {
            ok = ok || it.key() == k;
        }
        if (!ok) {
            throw Bad("unknown field \"" + it.key() + "\"");
        }
    }
}

RecordingHeader ParseHeader(const Json& v) {
    RecordingHeader h;
    // Each lookup in this function is guarded by contains, because operator[] on a const object is
    // undefined for an absent key. The seed is the one required field; the others keep the
    // defaults of RecordingHeader.
    if (!v.contains("seed")) {
        throw Bad("the header has no \"seed\"");
    }
    const Json& seed = v["seed"];
    // Not checked through Integer, whose upper limit is a signed 64-bit value: a seed may use the
    // full unsigned range.
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<std::int64_t>() >= 0)) {
        throw Bad("\"seed\" must be a non-negative integer");
    }
    h.seed = seed.get<std::uint64_t>();
    if (v.contains("scene")) {
        if (!v["scene"].is_string()) {
            throw Bad("\"scene\" must be a string");
        }
        h.scene = v["scene"].get<std::string>();
    }
    if (v.contains("screen")) {
        std::tie(h.screenWidth, h.screenHeight) = ScreenSize(v["screen"]);
    }
    if (v.contains("utc")) {
        h.utc = Integer(v["utc"], "\"utc\"", 0, std::numeric_limits<std::int64_t>::max());
    }
    if (v.contains("settings")) {
        const Json& s = v["settings"];
        if (!s.is_object()) {
            throw Bad("\"settings\" must be an object of integers");
        }
        // Json keeps object keys in a std::map, so the settings arrive sorted by key, whatever
        // their order in the file.
        for (auto it = s.begin(); it != s.end(); ++it) {
            h.settings.emplace_back(
                it.key(), static_cast<int>(Integer(it.value(), "setting \"" + it.key() + "\"",
                                                   std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
        }
    }
    if (v.contains("start")) {
        h.start = Strings(v["start"], "\"start\"");
    }
    return h;
}

// Fingers down at once, followed across frames: a file that claims more is no real session (and would make
// every new finger slower to place).
void CountFingers(const std::vector<InputEvent>& events, std::set<std::int64_t>& down) {
    // down is a set, so a second "began" for the same finger counts once, and an end for an
    // unknown finger does nothing.
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::ReleaseAll) {
            down.clear();
        } else if (e.kind == InputEvent::Kind::Finger && e.phase == TouchPhase::Began) {
            down.insert(e.id);
        } else if (e.kind == InputEvent::Kind::Finger && e.phase != TouchPhase::Moved) {
            // Ended and canceled both lift the finger; a move changes nothing.
            down.erase(e.id);
        }
        // Checked after each event, so a frame that passes the limit halfway is refused even if
        // fingers lift before its end.
        if (down.size() > static_cast<std::size_t>(InputRecording::kMaxFingers)) {
            throw Bad("more than " + std::to_string(InputRecording::kMaxFingers) + " fingers down at once");
        }
    }
}

RecordedFrame ParseFrame(const Json& v, std::int64_t expected) {
    CheckKeys(v, {"f", "dt", "in", "cmd", "keys", "screen"});
    // expected is the number of frames read so far, so a missing, doubled or swapped line is
    // caught at once: after frames 0 and 1 only 2 is accepted.
    if (!v.contains("f") || !v["f"].is_number_integer() || v["f"].get<std::int64_t>() != expected) {
        throw Bad("frame " + std::to_string(expected) + " expected, found " +
                  (v.contains("f") ? JsonPreview(v["f"]) : std::string("no \"f\"")));
    }
    RecordedFrame f;
    if (!v.contains("dt")) {
        throw Bad("the frame has no \"dt\"");
    }
    f.dt = Number(v["dt"], "\"dt\"");
    if (f.dt < 0.0f || f.dt > InputRecording::kMaxFrameTime) {
        throw Bad("\"dt\" must be from 0 to " + std::to_string(static_cast<int>(InputRecording::kMaxFrameTime)) +
                  " seconds");
    }
    if (v.contains("in")) {
        const Json& in = v["in"];
        if (!in.is_array()) {
            throw Bad("\"in\" must be a list of input events");
        }
        for (std::size_t i = 0; i < in.size(); ++i) {
            f.events.push_back(ParseEvent(in[i], i));
        }
    }
    if (v.contains("cmd")) {
        f.commands = Strings(v["cmd"], "\"cmd\"");
    }
    if (v.contains("keys")) {
        f.keys = Strings(v["keys"], "\"keys\"");
    }
    if (v.contains("screen")) {
        f.screen = ScreenSize(v["screen"]);
    }
    return f;
}

}  // namespace

std::optional<InputRecording> InputRecording::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file leaves text empty, and Parse reports that.
    text << in.rdbuf();
    if (in.bad()) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    return Parse(text.str(), file.string(), error);
}

std::optional<InputRecording> InputRecording::Parse(std::string_view text, const std::string& name,
                                                    std::string& error) {
    InputRecording rec;
    std::size_t pos = 0;
    std::int64_t lineNo = 0;
    // Lives outside the loop, since a finger may stay down over many frames.
    std::set<std::int64_t> fingers;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        bool complete = end != std::string_view::npos;
        // Without a final line break this takes the rest of the text; with one, the loop ends
        // there and no empty last line is seen.
        std::string_view line = text.substr(pos, complete ? end - pos : std::string_view::npos);
        pos = complete ? end + 1 : text.size();
        ++lineNo;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        try {
            if (lineNo == 1) {
                Json v = ParseJson(line);
                if (v.is_discarded() || !v.is_object() || !v.contains("format") || v["format"] != kFormat) {
                    error = name + ": not a recording (its first line is no \"" + std::string(kFormat) + "\" header)";
                    return std::nullopt;
                }
                // Tested before the field names, so that a recording of another version is
                // reported as such and not as having unknown fields.
                if (!v.contains("version") || v["version"] != kVersion) {
                    std::string found = v.contains("version") ? JsonPreview(v["version"]) : std::string("none");
                    error = name + ": a recording of format version " + found + "; this game reads version " +
                            std::to_string(kVersion);
                    return std::nullopt;
                }
                CheckKeys(v, {"format", "version", "seed", "scene", "screen", "utc", "settings", "start"});
                rec.header = ParseHeader(v);
                continue;
            }
            // Only a lone carriage return at the very end passes this test, as the loop never
            // starts on an empty rest. An empty line further up is a fault.
            if (line.empty() && !complete) {
                break;
            }
            try {
                RecordedFrame frame = ParseFrame(ParseLine(line), static_cast<std::int64_t>(rec.frames.size()));
                CountFingers(frame.events, fingers);
                rec.frames.push_back(std::move(frame));
            } catch (const Bad&) {
                // A line with its line break was written to its end, so its fault goes on to the
                // outer handler. Without one, the line is taken as cut off and the frames before
                // it are kept. A last line that lacks nothing but its line break parses normally
                // and is kept too.
                if (complete) {
                    throw;
                }
                rec.note = name + ": line " + std::to_string(lineNo) + " is cut off; it is left out";
            }
        } catch (const Bad& e) {
            error = name + ": line " + std::to_string(lineNo) + ": " + e.what();
            return std::nullopt;
        }
    }
    if (lineNo == 0) {
        error = name + ": is empty, not a recording";
        return std::nullopt;
    }
    return rec;
}

std::string InputRecording::HeaderLine(const RecordingHeader& h) {
    Json v = Json::object();
    v["format"] = kFormat;
    v["version"] = kVersion;
    v["seed"] = h.seed;
    v["scene"] = h.scene;
    v["screen"] = Json::array({h.screenWidth, h.screenHeight});
    v["utc"] = h.utc;
    // Starts as an object, so that an empty list of settings is written as {} and not as null,
    // which ParseHeader would refuse.
    Json settings = Json::object();
    for (const auto& [key, value] : h.settings) {
        settings[key] = value;
    }
    v["settings"] = settings;
    v["start"] = h.start;
    // dump without an indent yields a single line and escapes line breaks inside strings, so the
    // header cannot spill over into the frame lines.
    return v.dump();
}

// Frame 0 lasting half a second, with button 0 pressed, becomes
// {"f":0,"dt":0.5,"in":[["down",0]]}. The outer object is joined by hand, since Json would sort
// its keys and put "cmd" before "f".
std::string InputRecording::FrameLine(std::int64_t index, const RecordedFrame& f) {
    // Fields in a fixed order, the frame's number first, for a reader who looks at the file.
    std::string line = "{\"f\":" + std::to_string(index) + ",\"dt\":" + Json(f.dt).dump();
    // Empty lists are left out of the line; ParseFrame takes an absent list as empty, so nothing
    // is lost.
    if (!f.events.empty()) {
        Json in = Json::array();
        for (const InputEvent& e : f.events) {
            in.push_back(EventJson(e));
        }
        line += ",\"in\":" + in.dump();
    }
    if (!f.commands.empty()) {
        line += ",\"cmd\":" + Json(f.commands).dump();
    }
    if (!f.keys.empty()) {
        line += ",\"keys\":" + Json(f.keys).dump();
    }
    if (f.screen) {
        line += ",\"screen\":" + Json::array({f.screen->first, f.screen->second}).dump();
    }
    return line + "}";
}

}  // namespace krovnik
