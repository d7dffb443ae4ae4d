#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/JsonText.h"

namespace krovnik::platform {

// A value read from JSON text: null, a flag, a number, a string, a list or a dictionary.
// Integers that fit in a signed 64-bit integer stay integers; other numbers are doubles.
class JsonValue {
public:
    enum class Type { Null, Bool, Number, String, List, Dictionary };
    using List = std::vector<JsonValue>;
    using Dictionary = std::map<std::string, JsonValue, std::less<>>;

    JsonValue() = default;
    static JsonValue FromBool(bool b);
    static JsonValue FromInteger(std::int64_t i);
    static JsonValue FromDouble(double d);
    static JsonValue FromString(std::string s);
    static JsonValue FromList(List l);
    static JsonValue FromDictionary(Dictionary d);

    // Appends to a list, or sets a member of a dictionary (the last write wins); nothing for other types.
    void PushBack(JsonValue v);
    void Set(std::string key, JsonValue v);

    Type type() const { return _type; }
    bool isNull() const { return _type == Type::Null; }
    bool isBool() const { return _type == Type::Bool; }
    bool isNumber() const { return _type == Type::Number; }
    bool isInteger() const { return _type == Type::Number && _isInteger; }
    bool isString() const { return _type == Type::String; }
    bool isList() const { return _type == Type::List; }
    bool isDictionary() const { return _type == Type::Dictionary; }

    // Each accessor answers for the matching type and gives a neutral value for any other.
    bool AsBool() const { return _type == Type::Bool && _bool; }
    std::int64_t AsInteger() const;
    double AsDouble() const;
    const std::string& AsString() const;
    const List& AsList() const;
    const Dictionary& AsDictionary() const;

    // The member `key` of a dictionary; nullptr when this is no dictionary or has no such member.
    const JsonValue* Find(std::string_view key) const;

    // The text form: a string as it is, a number in its shortest exact form ("5", "1.5"), "true"/"false",
    // "null", and lists and dictionaries as compact JSON.
    std::string ToString() const;
    // Compact JSON of this value.
    std::string Dump() const;

    bool operator==(const JsonValue& o) const;

private:
    void DumpTo(std::string& out) const;

    Type _type = Type::Null;
    bool _bool = false;
    bool _isInteger = false;
    std::int64_t _integer = 0;
    double _double = 0.0;
    std::string _string;
    List _list;
    Dictionary _dictionary;
};

// The outcome of Json::Parse: a value, or an error message (with the byte offset) and a null value.
struct JsonResult {
    JsonValue value;
    std::string error;
    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// Reads JSON text; never throws. Bad input (broken syntax, trailing text, invalid UTF-8, nesting deeper than
// kMaxDepth) gives an error result. Duplicate keys: the last one wins.
class Json {
public:
    static constexpr int kMaxDepth = kMaxJsonNesting;
    static JsonResult Parse(std::string_view text);
};

}  // namespace krovnik::platform
