#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "runtime/ExtensionMethods.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::TestWorld;
using ::testing::ElementsAre;

namespace {

// Always draws the lowest or the highest allowed integer, and counts the draws.
class EdgeSource : public RandomSource {
public:
    explicit EdgeSource(bool high) : _high(high) {}
    int Range(int lo, int hi) override {
        ++draws;
        return _high && hi > lo ? hi - 1 : lo;
    }
    float Range(float lo, float) override { return lo; }
    int draws = 0;

private:
    bool _high;
};

struct SourceScope {
    explicit SourceScope(RandomSource* s) { Random::SetSource(s); }
    ~SourceScope() { Random::SetSource(nullptr); }
};

TEST(ExtensionMethodsTest, RandomizeListTakesOneDrawPerPosition) {
    struct Case {
        std::vector<std::string> list;
        bool high;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{}, true, {}},
        {{"A"}, true, {"A"}},
        {{"A", "B", "C", "D"}, false, {"A", "B", "C", "D"}},
        {{"A", "B", "C", "D"}, true, {"D", "A", "B", "C"}},
    };
    for (const Case& c : cases) {
        EdgeSource source(c.high);
        SourceScope scope(&source);
        std::vector<std::string> list = c.list;
        ExtensionMethods::RandomizeList(list);
        EXPECT_EQ(list, c.expected);
        EXPECT_EQ(source.draws, static_cast<int>(c.list.size()));
    }
}

TEST(ExtensionMethodsTest, RandomObjectDrawsAnIndexAndRefusesEmptyCollections) {
    EdgeSource source(true);
    SourceScope scope(&source);
    int array[] = {4, 5, 6};
    std::vector<int> list = {7, 8};
    EXPECT_EQ(ExtensionMethods::RandomObject(array), 6);
    EXPECT_EQ(ExtensionMethods::RandomObject(list), 8);
    std::vector<int> empty;
    EXPECT_THROW(ExtensionMethods::RandomObject(empty), std::out_of_range);
}

class Panner : public Behaviour {
public:
    Panner() { Bind("OnCameraMoved", &Panner::OnCameraMoved); }
    void OnCameraMoved() { ++moved; }
    void Unbound() {}
    int moved = 0;
};

TEST(ExtensionMethodsTest, InvokeByNameAddsCallsAndCancelInvokeDropsThemAll) {
    TestWorld world;
    Panner* cam = world.Create("Cam")->AddComponent<Panner>();
    ExtensionMethods::Invoke(*cam, "OnCameraMoved", 0.5f);
    ExtensionMethods::Invoke(*cam, "OnCameraMoved", 0.5f);
    world.StepSeconds(0.6);
    EXPECT_EQ(cam->moved, 2);
    ExtensionMethods::Invoke(*cam, "OnCameraMoved", 0.5f);
    ExtensionMethods::Invoke(*cam, "OnCameraMoved", 1.0f);
    ExtensionMethods::CancelInvoke(*cam, "OnCameraMoved");
    world.StepSeconds(1.5);
    EXPECT_EQ(cam->moved, 2);

    // By member pointer: the bound name is found; an unbound method is refused.
    ExtensionMethods::Invoke(*cam, &Panner::OnCameraMoved, 0.1f);
    ExtensionMethods::Invoke(*cam, &Panner::OnCameraMoved, 0.1f);
    ExtensionMethods::CancelInvoke(*cam, &Panner::OnCameraMoved);
    ExtensionMethods::Invoke(*cam, &Panner::OnCameraMoved, 0.1f);
    LogCapture log;
    ExtensionMethods::Invoke(*cam, &Panner::Unbound, 0.1f);
    world.StepSeconds(0.2);
    EXPECT_EQ(cam->moved, 3);
    EXPECT_THAT(log.errors(), ElementsAre("Invoke on 'Cam': the method is not bound by name"));
}

TEST(ExtensionMethodsTest, GetOrAddComponentAddsOnlyWhenMissing) {
    TestWorld world;
    GameObject* go = world.Create("A");
    Panner* cam = go->AddComponent<Panner>();
    EXPECT_EQ(ExtensionMethods::GetOrAddComponent<Panner>(go->transform()), cam);
    struct Other : Behaviour {};
    Other* added = ExtensionMethods::GetOrAddComponent<Other>(*cam);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(go->GetComponent<Other>(), added);
}

TEST(ExtensionMethodsTest, ToSentenceSpacesBeforeUpperCaseLetters) {
    const std::pair<std::string, std::string> cases[] = {
        {"HelloWorld", "Hello World"},
        {"ABC", "A B C"},
        {"", ""},
        {"Hello World", "Hello  World"},
        {"x", "x"},
        {"caféÉtéÀ", "café Été À"},        // Latin-1 Supplement
        {"ŁódźŹdźbło", "Łódź Źdźbło"},     // Latin Extended-A
        {"ǅǆǄ", "ǅǆ Ǆ"},                   // title case is no upper case
        {"αλφαΒήτα", "αλφα Βήτα"},         // Greek
        {"приветМирЁж", "привет Мир Ёж"},  // Cyrillic
        {"Ωmega", "Ωmega"},                // the first character never gets one
        {"a\xff"
         "B",
         "a\xff B"},  // a stray byte is copied through
        {"ß×ÿ", "ß×ÿ"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(ExtensionMethods::ToSentence(in), out) << in;
    }
}

TEST(ExtensionMethodsTest, DecimalToStringModes) {
    struct Case {
        Decimal value;
        bool compact;
        bool checkInfinity;
        std::string expected;
    };
    const Case cases[] = {
        {Decimal::MaxValue, false, true, "Infinity"},
        {Decimal::MaxValue, true, true, "Infinity"},
        {Decimal::MaxValue, true, false, "79,228,162,514,264,337,593,543,950,335"},
        {Decimal::MaxValue, false, false, "79228162514264337593543950335"},
        {Decimal::Parse("1234567.50"), false, true, "1234567.50"},
        {Decimal::Parse("1234567.50"), true, true, "1,234,568"},
        {Decimal(-1000), true, false, "-1,000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtensionMethods::ToString(c.value, c.compact, c.checkInfinity), c.expected) << c.expected;
    }
}

}  // namespace
