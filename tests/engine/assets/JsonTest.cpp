/*
 * Checks the JSON value type in both directions: writing a value as text, and reading one from a
 * string or a file. Parse reports failure through an optional error string, while ReadFile returns
 * a Result whose error also names the file and the place.
 */
#include "engine/assets/Json.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace powder {
namespace {

// The keys are not in alphabetical order, so the exact text shows that members keep the order they
// were given in. Parsing that text must then give an equal value.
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

// JSON has no way to write NaN or infinity, and null keeps the document readable.
TEST(JsonValue, NumbersWithoutAJsonFormAreWrittenAsNull) {
    EXPECT_EQ(JsonValue(std::numeric_limits<double>::quiet_NaN()).Dump(), "null");
    EXPECT_EQ(JsonValue(std::numeric_limits<double>::infinity()).Dump(), "null");
}

// Bytes are counted from 1. The first text has 6 bytes and stops too early, so its error is at
// byte 7, one past the end; in "[1,]" the bracket that comes too soon is byte 4.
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

// Files get a line and column where Parse gives a byte. In broken.json the second line starts with
// a space, which puts the early closing bracket at column 5.
TEST(JsonValue, ReadFileGivesTheDocumentOrTheFileThePlaceAndTheReason) {
    const testing::TempFolder folder;
    // One key in two objects is two keys.
    testing::TempFolder::Write(folder / "good.json", R"({"steps": [{"wait": 0.5}, {"wait": 1}], "level": "a"})");
    const Result<JsonValue> good = JsonValue::ReadFile(folder / "good.json");
    ASSERT_TRUE(good) << good.Error().Message();
    EXPECT_EQ(*good.Value().FindString("level"), "a");
    EXPECT_EQ(good.Value().Find("steps")->AsArray()->at(0).Find("wait")->AsNumber(), 0.5);

    struct Case {
        std::string name;
        std::string text;
        std::string message;
    };
    // In a JSON pointer "/" within a key is written ~1 and "~" is written ~0, so key "~" inside
    // "a/b" becomes /a~1b/~0.
    const Case cases[] = {
        {"broken.json", "{\"a\":\n [1,]}", "broken.json: line 2, column 5: broken JSON"},
        {"huge.json", "[1e400]", "huge.json: line 1, column 2: expected a number within a double's range"},
        {"deep.json", std::string(100, '[') + std::string(100, ']'), "deep.json: expected arrays and objects nested"},
        // A repeated key is named where it came the second time, as a JSON pointer.
        {"twice.json", R"({"a": 1, "a": 2})", "twice.json: /a: expected each key once in an object"},
        {"nested.json", R"({"objects": [{"name": "x"}, {"name": "y", "fields": {"p": 1, "q": [2], "p": 3}}]})",
         "nested.json: /objects/1/fields/p: expected each key once in an object"},
        {"escaped.json", R"({"a/b": {"~": 0, "~": 1}})", "escaped.json: /a~1b/~0: expected each key once"},
    };
    for (const Case& c : cases) {
        testing::TempFolder::Write(folder / c.name, c.text);
        const Result<JsonValue> read = JsonValue::ReadFile(folder / c.name);
        ASSERT_FALSE(read) << c.name;
        // The expected text is only part of the message, so the parser's own details may follow
        // it.
        EXPECT_NE(read.Error().Message().find(c.message), std::string::npos) << read.Error().Message();
    }
    const Result<JsonValue> missing = JsonValue::ReadFile(folder / "missing.json");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Error().expected, "no such file");
}

} // namespace
} // namespace powder
