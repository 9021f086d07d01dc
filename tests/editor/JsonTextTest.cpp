#include "editor/JsonText.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace powder {
namespace {

namespace fs = std::filesystem;

JsonText Parsed(const std::string& text) {
    Result<JsonText> parsed = JsonText::Parse(text, "a.json");
    EXPECT_TRUE(parsed) << parsed.Error().Message();
    return parsed ? parsed.Value() : JsonText();
}

TEST(JsonText, EveryBundledDataFileIsWrittenBackAsItWasRead) {
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(POWDER_ASSETS_DIR)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        const std::string text = testing::TempFolder::Read(entry.path());
        Result<JsonText> parsed = JsonText::Parse(text, entry.path().string());
        ASSERT_TRUE(parsed) << parsed.Error().Message();
        EXPECT_EQ(parsed.Value().Print(), text) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 30u);
}

TEST(JsonText, AnEditedValueIsWrittenAnewAndEverythingElseAsItWas) {
    const std::string text =
        "{\n    \"format\": 1,\n    \"root\": {\"name\": \"Trail\",  \"position\": [1.50, 0, -2],\n"
        "             \"scale\": [1, 1, 1]}\n}\n";
    JsonText doc = Parsed(text);
    JsonText& root = *doc.Find("root");
    root.Set("position", JsonText::Numbers({2.5, 0, 0.1f}));
    EXPECT_EQ(doc.Print(), "{\n    \"format\": 1,\n    \"root\": {\"name\": \"Trail\",  \"position\": [2.5, 0, 0.1],\n"
                           "             \"scale\": [1, 1, 1]}\n}\n");
    // A key added in its place in the order, on the line where it fits.
    root.Set("id", JsonText::String("trail"), {"id", "name", "position", "scale"});
    EXPECT_EQ(doc.Print(),
              "{\n    \"format\": 1,\n    \"root\": {\"id\": \"trail\", \"name\": \"Trail\",  \"position\": "
              "[2.5, 0, 0.1],\n             \"scale\": [1, 1, 1]}\n}\n");
    root.Remove("scale");
    EXPECT_EQ(doc.Print(),
              "{\n    \"format\": 1,\n    \"root\": {\"id\": \"trail\", \"name\": \"Trail\",  \"position\": "
              "[2.5, 0, 0.1]}\n}\n");
    EXPECT_TRUE(root.Remove("id"));
    EXPECT_FALSE(root.Remove("id"));
    EXPECT_EQ(doc.Print(),
              "{\n    \"format\": 1,\n    \"root\": {\"name\": \"Trail\",  \"position\": [2.5, 0, 0.1]}\n}\n");
}

TEST(JsonText, ItemsAddedToAListTakeTheLayoutOfTheirNeighbours) {
    const struct {
        const char* text;
        const char* added;
        const char* printed;
    } cases[] = {
        // One item a line, indented as the others.
        {"[\n    {\"a\": 1},\n    {\"b\": 2}\n]", "{\"c\": 3}",
         "[\n    {\"a\": 1},\n    {\"b\": 2},\n    {\"c\": 3}\n]"},
        // On one line while it fits.
        {"[1, 2]", "3", "[1, 2, 3]"},
        {"[]", "3", "[3]"},
        // Aligned under the first item.
        {"{\"k\": [{\"a\": 1},\n       {\"b\": 2}]}", "{\"c\": 3}",
         "{\"k\": [{\"a\": 1},\n       {\"b\": 2},\n       {\"c\": 3}]}"},
    };
    for (const auto& c : cases) {
        JsonText doc = Parsed(c.text);
        JsonText& list = doc.IsArray() ? doc : *doc.Find("k");
        list.Append(Parsed(c.added));
        EXPECT_EQ(doc.Print(), c.printed) << c.text;
    }
}

TEST(JsonText, APartMovedElsewhereKeepsItsTextIndentedToItsNewPlace) {
    JsonText doc = Parsed("{\"a\": [{\"name\": \"Post\",\n        \"position\": [0, 1, 0]}],\n \"b\": [\n"
                          "            {\"name\": \"Other\"}\n        ]}");
    JsonText moved = doc.Find("a")->Take(0);
    doc.Find("b")->Append(std::move(moved));
    EXPECT_EQ(doc.Print(),
              "{\"a\": [],\n \"b\": [\n            {\"name\": \"Other\"},\n            {\"name\": \"Post\",\n"
              "             \"position\": [0, 1, 0]}\n        ]}");
}

TEST(JsonText, ValuesMadeByEditsAreWrittenInTheStyleOfTheDataFiles) {
    JsonText entry = JsonText::Object();
    entry.Set("name", JsonText::String("Water \"deep\""));
    entry.Set("template", JsonText::String("mechanisms/water.json"));
    entry.Set("position", JsonText::Numbers({2.6, 0, -1.25}));
    EXPECT_EQ(entry.Print(),
              R"({"name": "Water \"deep\"", "template": "mechanisms/water.json", "position": [2.6, 0, -1.25]})");
    // Too long for one line: the members are packed while they fit, then go on a line of their own, aligned.
    JsonText fields = JsonText::Object();
    fields.Set("size", JsonText::Numbers({1.2, 0.2, 10}));
    fields.Set("center", JsonText::Numbers({0, 0.1f, 0}));
    JsonText typed = JsonText::Object();
    typed.Set("BoxCollider", std::move(fields));
    entry.Set("fields", std::move(typed));
    JsonText part = JsonText::Object();
    part.Set("scale", JsonText::Numbers({1.2, 0.2, 10}));
    JsonText overrides = JsonText::Object();
    overrides.Set("Surface", std::move(part));
    entry.Set("overrides", std::move(overrides));
    const std::string printed = entry.Print();
    EXPECT_EQ(printed,
              "{\"name\": \"Water \\\"deep\\\"\", \"template\": \"mechanisms/water.json\", \"position\": [2.6, 0, "
              "-1.25],\n \"fields\": {\"BoxCollider\": {\"size\": [1.2, 0.2, 10], \"center\": [0, 0.1, 0]}},\n"
              " \"overrides\": {\"Surface\": {\"scale\": [1.2, 0.2, 10]}}}");
    std::size_t longest = 0;
    std::size_t from = 0;
    while (from <= printed.size()) {
        const std::size_t end = std::min(printed.find('\n', from), printed.size());
        longest = std::max(longest, end - from);
        from = end + 1;
    }
    EXPECT_LE(longest, JsonText::lineWidth);
    EXPECT_TRUE(Parsed(printed).SameValue(entry));
}

TEST(JsonText, NumbersAreTheShortestThatReadBackAsTheSameFloat) {
    EXPECT_EQ(JsonText::Number(0.1f).Print(), "0.1");
    EXPECT_EQ(JsonText::Number(0.1).Print(), "0.1");
    EXPECT_EQ(JsonText::Number(-33.7f).Print(), "-33.7");
    EXPECT_EQ(JsonText::Number(10).Print(), "10");
    EXPECT_EQ(JsonText::Number(-0.0).Print(), "0");
    EXPECT_EQ(JsonText::Number(0.3f * 3).Print(), "0.90000004");
    EXPECT_EQ(static_cast<float>(*JsonText::Number(1e-7f).AsNumber()), 1e-7f);
}

TEST(JsonText, ReadingFailsWithTheLineColumnAndWhatWasExpected) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{\"a\": 1,}", "a.json: line 1, column 9: expected a member's key, a string in double quotes"},
        {"{\"a\" 1}", "a.json: line 1, column 6: expected ':' after the member's key"},
        {"[1 2]", "a.json: line 1, column 4: expected ',' or ']'"},
        {"[1,\n  tru]", "a.json: line 2, column 3: expected a value: an object, an array, a string, a number, true, "
                        "false or null"},
        {"\"abc", "a.json: line 1, column 5: expected the string's closing quote"},
        {"01", "a.json: line 1, column 2: expected the end of the document after its value"},
        {"1.", "a.json: line 1, column 3: expected digits after the decimal point"},
        {"\"\\x\"", "a.json: line 1, column 3: expected a known escape in a string"},
        {"", "a.json: line 1, column 1: expected a value, found the end of the text"},
    };
    for (const auto& c : cases) {
        Result<JsonText> parsed = JsonText::Parse(c.text, "a.json");
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.Error().Message(), c.error);
    }
    EXPECT_EQ(Parsed("\"caf\\u00e9 \\n\"").AsString(), "caf\xc3\xa9 \n");
}

TEST(JsonText, ValuesCompareAsJsonWhateverTheirSpelling) {
    EXPECT_TRUE(Parsed("{\"a\": [1.0, 2], \"b\": \"x\"}").SameValue(Parsed("{\"b\": \"x\", \"a\": [1, 2.00]}")));
    EXPECT_FALSE(Parsed("[1, 2]").SameValue(Parsed("[2, 1]")));
    EXPECT_FALSE(Parsed("{\"a\": 1}").SameValue(Parsed("{\"a\": 1, \"b\": 2}")));
    EXPECT_FALSE(Parsed("1").SameValue(Parsed("\"1\"")));
}

} // namespace
} // namespace powder
