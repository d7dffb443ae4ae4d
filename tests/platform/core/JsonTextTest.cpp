#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/JsonText.h"

using namespace krovnik::platform;

namespace {

std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonText, NestingIsMeasuredOutsideStringsAndComments) {
    const std::size_t none = std::string::npos;
    struct Case {
        std::string text;
        bool comments;
        std::size_t tooDeepAt;
    };
    const std::string deepInString = "[\"" + std::string(200, '[') + "\\\"" + std::string(200, '{') + "\"]";
    const Case cases[] = {
        {Nested(kMaxJsonNesting), false, none},
        {Nested(kMaxJsonNesting + 1), false, static_cast<std::size_t>(kMaxJsonNesting)},
        {"{\"a\": " + Nested(kMaxJsonNesting), false, static_cast<std::size_t>(kMaxJsonNesting) + 5},
        {deepInString, false, none},
        {"[// " + std::string(200, '[') + "\n1]", true, none},
        {"[/* " + std::string(200, '{') + " */ 1]", true, none},
        // Without comments the parser stops at the slash, so brackets after it are counted but harmless.
        {"[// " + std::string(200, '[') + "\n1]", false, static_cast<std::size_t>(kMaxJsonNesting) + 3},
        // Closing brackets first cannot buy depth for what follows.
        {std::string(300, ']') + Nested(kMaxJsonNesting + 1), false, 300 + static_cast<std::size_t>(kMaxJsonNesting)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonTooDeepAt(c.text, c.comments), c.tooDeepAt) << c.text.substr(0, 60);
    }
}

TEST(JsonText, APreviewShowsTheStartOfAnyValueCutShort) {
    using Json = nlohmann::json;
    EXPECT_EQ(JsonPreview(Json::parse(R"({"a": [1, 2], "b": "x"})")), R"({"a":[1,2],"b":"x"})");
    EXPECT_EQ(JsonPreview(Json::parse(Nested(120))), std::string(37, '[') + "...");
    EXPECT_EQ(JsonPreview(Json(std::string(100000, 'x'))), "\"" + std::string(36, 'x') + "...");
    // A cut through a character of several bytes still gives text that can be printed.
    EXPECT_EQ(JsonPreview(Json(std::string(35, 'x') + "\xc3\xa9xxxx")), "\"" + std::string(35, 'x') + "...");
}

}  // namespace
