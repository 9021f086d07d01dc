#include "engine/assets/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace powder {
namespace {

TEST(JsonValue, DumpsOnOneLineKeepingMemberOrderAndReadsItBack) {
    const JsonValue value =
        JsonValue::Object{{"z", 1},          {"a", "line\nbreak \"quoted\""},     {"half", 0.5}, {"flag", false},
                          {"none", nullptr}, {"list", JsonValue::Array{1, "two"}}};
    const std::string text = value.Dump();
    EXPECT_EQ(text, R"({"z":1,"a":"line\nbreak \"quoted\"","half":0.5,"flag":false,"none":null,"list":[1,"two"]})");
    EXPECT_EQ(JsonValue::Parse(text), value);
    EXPECT_EQ(*value.FindString("a"), "line\nbreak \"quoted\"");
    EXPECT_EQ(value.Find("z")->AsInteger(), 1);
    EXPECT_EQ(value.Find("half")->AsNumber(), 0.5);
    EXPECT_EQ(value.Find("missing"), nullptr);
    EXPECT_EQ(value.FindString("z"), nullptr) << "a member of another kind is no string";
}

TEST(JsonValue, NumbersWithoutAJsonFormAreWrittenAsNull) {
    EXPECT_EQ(JsonValue(std::numeric_limits<double>::quiet_NaN()).Dump(), "null");
    EXPECT_EQ(JsonValue(std::numeric_limits<double>::infinity()).Dump(), "null");
}

TEST(JsonValue, BadTextIsRefusedWithWhereAndWhy) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"{\"a\": ", "not valid JSON at byte 7"},
        {"[1,]", "not valid JSON at byte 4"},
        {"{\"a\": [1e400]}", "not valid JSON: a number beyond a double's range"},
        {std::string(100, '[') + std::string(100, ']'), "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(JsonValue::Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

} // namespace
} // namespace powder
