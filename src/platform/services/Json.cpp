/*
 * Turns JSON text into a tree of JsonValues and writes such a tree back as compact text. Parsing
 * runs on nlohmann's SAX interface: its events reach Builder, which keeps the open containers on a
 * stack and moves each finished one into its parent, so no nlohmann tree is built in between.
 * Writing walks the tree recursively and appends to a single string. The factories set the type
 * tag together with its payload, and the accessors, the comparison and the writer go by that tag,
 * so the two have to change together.
 */
#include "platform/services/Json.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/NumberText.h"

namespace krovnik::platform {

JsonValue JsonValue::FromBool(bool b) {
    JsonValue v;
    v._type = Type::Bool;
    v._bool = b;
    return v;
}

JsonValue JsonValue::FromInteger(std::int64_t i) {
    JsonValue v;
    v._type = Type::Number;
    v._isInteger = true;
    v._integer = i;
    // The double is filled in as well, so AsDouble needs no case for integers. Above 2^53 it may
    // be rounded, while _integer stays exact.
    v._double = static_cast<double>(i);
    return v;
}

// _isInteger stays false even for a whole number, so FromDouble(5.0) is not an integer value and
// does not equal FromInteger(5).
JsonValue JsonValue::FromDouble(double d) {
    JsonValue v;
    v._type = Type::Number;
    v._double = d;
    return v;
}

JsonValue JsonValue::FromString(std::string s) {
    JsonValue v;
    v._type = Type::String;
    v._string = std::move(s);
    return v;
}

JsonValue JsonValue::FromList(List l) {
    JsonValue v;
    v._type = Type::List;
    v._list = std::move(l);
    return v;
}

JsonValue JsonValue::FromDictionary(Dictionary d) {
    JsonValue v;
    v._type = Type::Dictionary;
    v._dictionary = std::move(d);
    return v;
}

void JsonValue::PushBack(JsonValue v) {
    if (_type == Type::List) {
        _list.push_back(std::move(v));
    }
}

void JsonValue::Set(std::string key, JsonValue v) {
    if (_type == Type::Dictionary) {
        _dictionary.insert_or_assign(std::move(key), std::move(v));
    }
}

std::int64_t JsonValue::AsInteger() const {
    if (_type != Type::Number) {
        return 0;
    }
    if (_isInteger) {
        return _integer;
    }
    // Out-of-range doubles would be undefined to convert.
    if (!std::isfinite(_double) || _double >= 9.2233720368547758e18 || _double < -9.2233720368547758e18) {
        // NaN, the infinities and anything outside [-2^63, 2^63) give 0. The upper bound is
        // exclusive because 2^63 is one more than the largest int64.
        return 0;
    }
    // The cast cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<std::int64_t>(_double);
}

double JsonValue::AsDouble() const {
    return _type == Type::Number ? _double : 0.0;
}

const std::string& JsonValue::AsString() const {
    // The fallback is static because a reference to it leaves the function.
    static const std::string empty;
    return _type == Type::String ? _string : empty;
}

const JsonValue::List& JsonValue::AsList() const {
    static const List empty;
    return _type == Type::List ? _list : empty;
}

const JsonValue::Dictionary& JsonValue::AsDictionary() const {
    static const Dictionary empty;
    return _type == Type::Dictionary ? _dictionary : empty;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    if (_type != Type::Dictionary) {
        return nullptr;
    }
    // The map compares with std::less<>, so the lookup takes the string_view without building a
    // std::string. The pointer returned points into the map and lasts only as long as that member
    // does.
    auto it = _dictionary.find(key);
    return it == _dictionary.end() ? nullptr : &it->second;
}

bool JsonValue::operator==(const JsonValue& o) const {
    if (_type != o._type) {
        return false;
    }
    switch (_type) {
        case Type::Null:
            return true;
        case Type::Bool:
            return _bool == o._bool;
        case Type::Number:
            // An integer never equals a double here, so 1 and 1.0 differ. Two doubles compare by
            // ==, so NaN is unequal even to itself.
            return _isInteger == o._isInteger && (_isInteger ? _integer == o._integer : _double == o._double);
        case Type::String:
            return _string == o._string;
        case Type::List:
            return _list == o._list;
        case Type::Dictionary:
            return _dictionary == o._dictionary;
    }
    return false;
}

namespace {

void AppendNumber(std::string& out, const JsonValue& v) {
    if (v.isInteger()) {
        char buf[32];
        // The longest int64, -9223372036854775808, takes 20 characters, so the buffer always
        // suffices and the to_chars error code needs no look.
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v.AsInteger()).ptr);
    } else {
        AppendShortest(out, v.AsDouble());
    }
}

}  // namespace

void JsonValue::DumpTo(std::string& out) const {
    switch (_type) {
        case Type::Null:
            out += "null";
            break;
        case Type::Bool:
            out += _bool ? "true" : "false";
            break;
        case Type::Number:
            AppendNumber(out, *this);
            break;
        case Type::String:
            // nlohmann does the quoting and escaping. Its dump() throws on text that is not valid
            // UTF-8, so strings handed to FromString must be valid UTF-8 if they are to be
            // written.
            out += nlohmann::json(_string).dump();
            break;
        case Type::List: {
            out += '[';
            bool first = true;
            for (const JsonValue& e : _list) {
                if (!first) {
                    out += ',';
                }
                first = false;
                e.DumpTo(out);
            }
            out += ']';
            break;
        }
        case Type::Dictionary: {
            out += '{';
            bool first = true;
            // The map is sorted, so members come out in key order and not in the order they were
            // read: {"b":1,"a":2} is written as {"a":2,"b":1}.
            for (const auto& [k, e] : _dictionary) {
                if (!first) {
                    out += ',';
                }
                first = false;
                out += nlohmann::json(k).dump();
                out += ':';
                e.DumpTo(out);
            }
            out += '}';
            break;
        }
    }
}

std::string JsonValue::Dump() const {
    std::string out;
    DumpTo(out);
    return out;
}

// Only a string at the top loses its quotes; strings inside a list or dictionary go through Dump
// and keep them.
std::string JsonValue::ToString() const {
    if (_type == Type::String) {
        return _string;
    }
    return Dump();
}

namespace {

// Builds JsonValues straight from the parser's events, with a depth limit so hostile nesting cannot exhaust
// the stack (ours or the recursive destructor's).
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return Add(JsonValue{}); }
    bool boolean(bool val) override { return Add(JsonValue::FromBool(val)); }
    bool number_integer(number_integer_t val) override { return Add(JsonValue::FromInteger(val)); }
    bool number_unsigned(number_unsigned_t val) override {
        // The parser reports integers without a minus sign as unsigned. 9223372036854775807 still
        // fits and stays an integer; 9223372036854775808 becomes a double, for which AsInteger
        // then gives 0.
        if (val <= static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
            return Add(JsonValue::FromInteger(static_cast<std::int64_t>(val)));
        }
        return Add(JsonValue::FromDouble(static_cast<double>(val)));
    }
    bool number_float(number_float_t val, const string_t& /*s*/) override { return Add(JsonValue::FromDouble(val)); }
    bool string(string_t& val) override { return Add(JsonValue::FromString(std::move(val))); }
    bool binary(binary_t& /*val*/) override { return Fail("binary values are not JSON"); }
    bool start_object(std::size_t /*elements*/) override { return Open(JsonValue::FromDictionary({})); }
    bool key(string_t& val) override {
        // The key waits in the dictionary's own frame until its value is complete. If the value is
        // a container, that container gets a frame above, so inner keys cannot overwrite this one.
        _stack.back().key = std::move(val);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t /*elements*/) override { return Open(JsonValue::FromList({})); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/,
                     const nlohmann::detail::exception& ex) override {
        return Fail(ex.what());
    }

    JsonValue root;
    std::string error;

private:
    struct Frame {
        JsonValue value;
        std::string key;
    };

    bool Fail(std::string message) {
        // The first message is kept. The false returned here goes back through the event handler
        // and makes the parser stop.
        if (error.empty()) {
            error = std::move(message);
        }
        return false;
    }

    bool Add(JsonValue v) {
        if (_stack.empty()) {
            // With no container open, the value is the whole document.
            root = std::move(v);
            return true;
        }
        Frame& top = _stack.back();
        if (top.value.isList()) {
            top.value.PushBack(std::move(v));
        } else {
            top.value.Set(std::move(top.key), std::move(v));
        }
        return true;
    }

    bool Open(JsonValue container) {
        // The check comes before the push, so exactly kMaxDepth containers may be open at once and
        // the next opening bracket fails.
        if (static_cast<int>(_stack.size()) >= Json::kMaxDepth) {
            return Fail("nesting deeper than " + std::to_string(Json::kMaxDepth) + " levels");
        }
        _stack.push_back({std::move(container), {}});
        return true;
    }

    bool Close() {
        // The frame has to be popped before Add, so that Add sees the parent on top. For
        // {"a":[1]}, closing the list moves [1] out, uncovers the dictionary's frame with key "a"
        // and sets the member; closing the dictionary empties the stack and makes it the root.
        JsonValue done = std::move(_stack.back().value);
        _stack.pop_back();
        return Add(std::move(done));
    }

    std::vector<Frame> _stack;
};

}  // namespace

JsonResult Json::Parse(std::string_view text) {
    JsonResult result;
    Builder builder;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text, &builder);
    } catch (const std::exception& e) {
        // Syntax errors arrive through parse_error; this catches what is thrown on the way, so
        // that Parse itself gives a result.
        builder.error = e.what();
    }
    if (!ok || !builder.error.empty()) {
        // JsonResult::ok() looks only at the message, so a failure must never leave it empty.
        // Whatever the builder had finished is dropped and the value stays null.
        result.error = builder.error.empty() ? "invalid JSON" : builder.error;
        return result;
    }
    result.value = std::move(builder.root);
    return result;
}

}  // namespace krovnik::platform
