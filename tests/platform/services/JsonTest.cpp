/*
 * Checks the JSON reader from text to value tree: typed lookups and text forms, errors for
 * malformed input, and the nesting limit. Parse returns a result holding either a value or an
 * error message, and lookups on the value report a mismatch through null or neutral values.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/services/Json.h"

using namespace krovnik::platform;

namespace {

TEST(JsonTest, ReadsNestedValuesAndTheirTextForms) {
    // "name" appears twice on purpose: the later entry, "Last", wins.
    JsonResult r = Json::Parse(
        R"({"name":"Pig Rush","icon_url":"http://h/i.png","package_id":7,"f":1.5,"big":18446744073709551615,
            "neg":-3,"on":true,"nothing":null,"list":[1,"a",[],{}],"obj":{"k":"v"},"name":"Last"})");
    ASSERT_TRUE(r) << r.error;
    const JsonValue& v = r.value;
    ASSERT_TRUE(v.isDictionary());
    struct Case {
        const char* key;
        JsonValue::Type type;
        std::string text;
    };
    for (const Case& c :
         {Case{"name", JsonValue::Type::String, "Last"}, Case{"icon_url", JsonValue::Type::String, "http://h/i.png"},
          Case{"package_id", JsonValue::Type::Number, "7"}, Case{"f", JsonValue::Type::Number, "1.5"},
          Case{"big", JsonValue::Type::Number, "18446744073709551616"}, Case{"neg", JsonValue::Type::Number, "-3"},
          Case{"on", JsonValue::Type::Bool, "true"}, Case{"nothing", JsonValue::Type::Null, "null"},
          Case{"list", JsonValue::Type::List, R"([1,"a",[],{}])"},
          Case{"obj", JsonValue::Type::Dictionary, R"({"k":"v"})"}}) {
        const JsonValue* m = v.Find(c.key);
        ASSERT_NE(m, nullptr) << c.key;
        EXPECT_EQ(m->type(), c.type) << c.key;
        EXPECT_EQ(m->ToString(), c.text) << c.key;
    }
    EXPECT_TRUE(v.Find("package_id")->isInteger());
    EXPECT_EQ(v.Find("neg")->AsInteger(), -3);
    // 18446744073709551615 is 2^64 - 1, which a double rounds to 2^64. That is why its text form
    // ends in 616 and it does not count as an integer.
    EXPECT_FALSE(v.Find("big")->isInteger());
    EXPECT_EQ(v.Find("list")->AsList().at(1).AsString(), "a");
    EXPECT_EQ(v.Find("missing"), nullptr);
    EXPECT_EQ(v.Find("obj")->Find("k")->AsString(), "v");
    // Asking for the wrong type gives a neutral value, never a throw.
    EXPECT_EQ(v.Find("name")->AsInteger(), 0);
    EXPECT_TRUE(v.Find("name")->AsList().empty());
    EXPECT_EQ(v.Find("obj")->Find("k")->Find("x"), nullptr);
}

TEST(JsonTest, BadInputGivesAnErrorNotAThrow) {
    // Without a depth limit, a recursive parser could run out of stack on this many open brackets.
    const std::string deep(100000, '[');
    for (const std::string& text : {std::string(""), std::string("{"), std::string(R"({"a":})"), std::string("[1,2"),
                                    std::string("{} trailing"), std::string("nul"), std::string("\"\xff\xfe\""),
                                    std::string("{\"a\":1,}"), std::string("\"unterminated"), deep}) {
        JsonResult r;
        // The message shows 20 characters at most, or a failure on the deep input would print all
        // 100000.
        ASSERT_NO_THROW(r = Json::Parse(text)) << text.substr(0, 20);
        EXPECT_FALSE(r.ok()) << text.substr(0, 20);
        EXPECT_FALSE(r.error.empty());
        EXPECT_TRUE(r.value.isNull());
    }
}

TEST(JsonTest, NestingUpToTheLimitIsRead) {
    // Pins the exact boundary: kMaxDepth nested lists are read, and wrapping them in one more is
    // refused.
    std::string text = std::string(Json::kMaxDepth, '[') + std::string(Json::kMaxDepth, ']');
    EXPECT_TRUE(Json::Parse(text).ok());
    text = "[" + text + "]";
    EXPECT_FALSE(Json::Parse(text).ok());
}

}  // namespace
