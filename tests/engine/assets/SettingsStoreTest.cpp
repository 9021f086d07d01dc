#include "engine/assets/SettingsStore.h"

#include "engine/core/LogCapture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace powder {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, not an error, so a test that expects some text also fails when the file is absent.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces any existing content. The temporary stream closes at the end of the statement, so the
// text is on disk before a store opens the file. The parent folder must exist already, and a
// failed write is not reported here.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Sorted because directory_iterator gives entries in no particular order. Listing the whole folder
// catches leftovers under names a test did not think of.
std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Appended rather than built with operator+, which trips a false GCC 12 -Wrestrict warning at -O2.
std::string Key(std::string_view prefix, long long number) {
    std::string key(prefix);
    key += std::to_string(number);
    return key;
}

// A fresh folder per test, removed afterwards.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep test processes that run at the same time out of
        // each other's folders.
        folder = fs::temp_directory_path() / ("powder-settings-" + std::to_string(::getpid()) + "-" + info->name());
        // Process ids get reused, so a folder left by an aborted run could have this same name.
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = folder / "settings.json";
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    // SetUp does not create this file, so a test starts as if nothing had ever been saved.
    fs::path file;
};

TEST_F(SettingsStoreTest, IntsRoundTripThroughSaveAndLoad) {
    const int cases[] = {0, 3, -1, INT_MAX, INT_MIN};
    SettingsStore store(file);
    for (const int value : cases) {
        // The value is part of its own key, so -1 is stored under "k-1" and a mix-up between two
        // entries shows as a wrong number.
        store.SetInt(Key("k", value), value);
    }
    ASSERT_TRUE(store.Save());
    SettingsStore loaded(file);
    loaded.Load();
    for (const int value : cases) {
        // The default 12345 is not among the cases, so a key that was lost cannot pass by
        // accident.
        EXPECT_EQ(loaded.GetInt(Key("k", value), 12345), value);
    }
}

TEST_F(SettingsStoreTest, FloatsRoundTripExactly) {
    // Covers both ends of the float range, a subnormal, negative zero and the infinities, which
    // JSON has no number for. 0.1f has no exact binary form, so it comes back equal only if enough
    // digits were written.
    const float cases[] = {0.5f,
                           0.1f,
                           -3.25e-12f,
                           FLT_MAX,
                           -FLT_MAX,
                           FLT_MIN,
                           std::numeric_limits<float>::denorm_min(),
                           -0.0f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    SettingsStore store(file);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        store.SetFloat(Key("f", i), cases[i]);
    }
    // Kept out of the table because NaN compares unequal to itself and would fail the EXPECT_EQ in
    // the loop.
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(store.Save());
    // Capturing starts after Save, so the empty log below speaks for Load: non-finite values are
    // ordinary content and not a reason to complain.
    LogCapture capture;
    SettingsStore loaded(file);
    loaded.Load();
    EXPECT_TRUE(capture.entries.empty());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const float value = loaded.GetFloat(Key("f", i), 7.0f);
        EXPECT_EQ(value, cases[i]) << i;
        // -0.0f == 0.0f is true, so the comparison above would miss a lost minus sign.
        EXPECT_EQ(std::signbit(value), std::signbit(cases[i])) << i;
    }
    EXPECT_TRUE(std::isnan(loaded.GetFloat("nan", 7.0f)));
}

TEST_F(SettingsStoreTest, StringsRoundTripExactly) {
    // These need escaping or care with bytes: quotes, backslashes, control characters, UTF-8
    // sequences and an embedded NUL. The last one passes its length, 3 + 1 + 6 = 10, because
    // building it from the bare literal would stop at the NUL and store just "nul".
    const std::string cases[] = {"",
                                 "plain",
                                 "quote \" backslash \\ slash /",
                                 "line\nbreak\ttab",
                                 "h\xC3\xA9llo \xE2\x9C\x93",
                                 std::string("nul\0inside", 10)};
    SettingsStore store(file);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        store.SetString(Key("s", i), cases[i]);
    }
    ASSERT_TRUE(store.Save());
    SettingsStore loaded(file);
    loaded.Load();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(loaded.GetString(Key("s", i), "default"), cases[i]) << i;
    }
}

TEST_F(SettingsStoreTest, SaveWritesTheDocumentedShape) {
    SettingsStore store(file);
    store.SetInt("CurrentLevel", 3);
    store.SetString("ApplicationCloseTime", "2026-12-23T09:57:53.1234567Z");
    store.SetFloat("x", 0.5f);
    store.SetFloat("broken", -std::numeric_limits<float>::infinity());
    ASSERT_TRUE(store.Save());
    // Keys come out in byte order whatever the order of the Set calls, so capitals precede lower
    // case: "CurrentLevel" is before "broken". Infinity is written as a string under "float", and
    // the file ends with a newline. Changing any of this changes the file format, not just its
    // looks.
    EXPECT_EQ(ReadText(file), R"({
    "format": 1,
    "values": {
        "ApplicationCloseTime": {
            "string": "2026-12-23T09:57:53.1234567Z"
        },
        "CurrentLevel": {
            "int": 3
        },
        "broken": {
            "float": "-inf"
        },
        "x": {
            "float": 0.5
        }
    }
}
)");
}

TEST_F(SettingsStoreTest, LoadReadsAHandWrittenFile) {
    // Differs from what Save writes in ways Load must accept: other spacing, "format" after
    // "values", keys out of order, an unknown member at the root, and a float written as the
    // integer 2.
    WriteText(file, R"({"values": {"CurrentLevel": {"int": 3}, "ApplicationCloseTime": {"string": "then"},
                        "x": {"float": 0.5}, "whole": {"float": 2}}, "format": 1, "comment": "ignored"})");
    LogCapture capture;
    SettingsStore store(file);
    store.Load();
    EXPECT_TRUE(capture.entries.empty());
    EXPECT_EQ(store.GetInt("CurrentLevel"), 3);
    EXPECT_EQ(store.GetString("ApplicationCloseTime"), "then");
    EXPECT_EQ(store.GetFloat("x"), 0.5f);
    EXPECT_EQ(store.GetFloat("whole"), 2.0f);
}

TEST_F(SettingsStoreTest, ReadingAnotherTypeGivesTheDefault) {
    SettingsStore store(file);
    store.SetInt("i", 4);
    store.SetFloat("f", 1.5f);
    store.SetString("s", "text");
    // There is no conversion between types, not even from int to float: the stored 4 is ignored
    // and the caller's default comes back.
    EXPECT_EQ(store.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("i", "none"), "none");
    EXPECT_EQ(store.GetInt("f", -1), -1);
    // With no default argument, a mismatch gives the empty string here and 0 for the int below.
    EXPECT_EQ(store.GetString("f"), "");
    EXPECT_EQ(store.GetInt("s"), 0);
    EXPECT_EQ(store.GetFloat("s", 2.5f), 2.5f);
    EXPECT_EQ(store.GetInt("missing", 9), 9);
    // The value itself is untouched by a mismatched read.
    EXPECT_EQ(store.GetInt("i"), 4);
    EXPECT_EQ(store.GetFloat("f"), 1.5f);
    EXPECT_EQ(store.GetString("s"), "text");
}

TEST_F(SettingsStoreTest, SettingAnotherTypeReplacesTheValue) {
    SettingsStore store(file);
    store.SetInt("k", 4);
    // A key holds one value of one type, so the int must be gone and not merely hidden behind the
    // string.
    store.SetString("k", "now text");
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k"), "now text");
}

TEST_F(SettingsStoreTest, HasKeyDeleteKeyAndDeleteAll) {
    SettingsStore store(file);
    EXPECT_FALSE(store.HasKey("a"));
    store.SetInt("a", 1);
    store.SetFloat("b", 2.0f);
    // An empty string is still a stored value, so HasKey must report the key as present.
    store.SetString("c", "");
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    EXPECT_TRUE(store.HasKey("c"));
    store.DeleteKey("a");
    // Deleting an unknown key does nothing and leaves the other keys alone.
    store.DeleteKey("never there");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", 8), 8);
    EXPECT_TRUE(store.HasKey("b"));
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
}

TEST_F(SettingsStoreTest, DeletedKeysStayDeletedAfterSave) {
    SettingsStore store(file);
    store.SetInt("keep", 1);
    store.SetInt("drop", 2);
    ASSERT_TRUE(store.Save());
    store.DeleteKey("drop");
    // The second save has to write the store's whole current state. Merging into the file from the
    // first save would bring "drop" back.
    ASSERT_TRUE(store.Save());
    SettingsStore loaded(file);
    loaded.Load();
    EXPECT_TRUE(loaded.HasKey("keep"));
    EXPECT_FALSE(loaded.HasKey("drop"));
}

TEST_F(SettingsStoreTest, LoadReplacesValuesAndAMissingFileGivesAnEmptyStoreQuietly) {
    SettingsStore store(folder / "absent.json");
    // Set in memory but never saved, so it shows whether Load clears old values before it looks
    // for the file.
    store.SetInt("stale", 1);
    LogCapture capture;
    store.Load();
    EXPECT_FALSE(store.HasKey("stale"));
    // A missing file is the normal state on a first run, so it must not be logged, and Load must
    // not create the file either.
    EXPECT_TRUE(capture.entries.empty());
    EXPECT_FALSE(fs::exists(folder / "absent.json"));
}

TEST_F(SettingsStoreTest, SaveCreatesTheFolderAndLeavesNoTemporaryFile) {
    // Neither "a" nor "b" exists yet, so Save has to create more than one level of folders.
    const fs::path nested = folder / "a" / "b" / "settings.json";
    SettingsStore store(nested);
    store.SetInt("x", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(FileNames(nested.parent_path()), std::vector<std::string>{"settings.json"});
    // The first save created the file and this one replaces it; a temporary file could be left
    // behind in either case.
    store.SetInt("x", 2);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(FileNames(nested.parent_path()), std::vector<std::string>{"settings.json"});
    SettingsStore loaded(nested);
    loaded.Load();
    EXPECT_EQ(loaded.GetInt("x"), 2);
}

TEST_F(SettingsStoreTest, SaveOverwritesALeftoverTemporaryFile) {
    // What a save killed before its rename leaves: a temporary of its own that nobody holds.
    WriteText(folder / "settings.json.tmp-x7Kq2a", "half-written by a crash");
    SettingsStore store(file);
    store.SetInt("x", 5);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"settings.json"});
    SettingsStore loaded(file);
    loaded.Load();
    EXPECT_EQ(loaded.GetInt("x"), 5);
}

TEST_F(SettingsStoreTest, FailedSaveKeepsThePreviousFileAndReturnsFalse) {
    SettingsStore previous(file);
    previous.SetInt("x", 1);
    ASSERT_TRUE(previous.Save());
    const std::string previousText = ReadText(file);

    // No file may grow past a few bytes, so the new one cannot be written; running as root does not help. A
    // folder named like a temporary is not one: it stays.
    fs::create_directory(folder / "settings.json.tmp-folder");
    SettingsStore store(file);
    store.SetInt("x", 2);
    LogCapture capture;
    {
        const testing::FileSizeLimit limit(8);
        EXPECT_FALSE(store.Save());
    }
    EXPECT_EQ(store.FailedSaves(), 1);
    EXPECT_EQ(ReadText(file), previousText);
    EXPECT_TRUE(fs::is_directory(folder / "settings.json.tmp-folder")) << "a folder Save did not make must stay";
    ASSERT_EQ(capture.entries.size(), 1u);
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(capture.Contains(file.string()));
}

TEST_F(SettingsStoreTest, FailedWriteRemovesTheTemporaryFileAndKeepsThePreviousFile) {
    SettingsStore previous(file);
    previous.SetString("x", "old");
    ASSERT_TRUE(previous.Save());
    const std::string previousText = ReadText(file);

    // Writes past a few bytes fail with "File too large", as a full disk fails them.
    SettingsStore store(file);
    store.SetString("x", "new");
    LogCapture capture;
    {
        const testing::FileSizeLimit limit(8);
        EXPECT_FALSE(store.Save());
    }
    EXPECT_EQ(ReadText(file), previousText);
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"settings.json"});
    EXPECT_TRUE(capture.Contains("File too large"));
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(capture.Contains(file.string()));
}

TEST_F(SettingsStoreTest, FailedRenameRemovesTheTemporaryFile) {
    // The target is a non-empty folder, so the temporary file is written but cannot replace it.
    fs::create_directories(file / "inside");
    SettingsStore store(file);
    store.SetInt("x", 2);
    LogCapture capture;
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"settings.json"});
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(capture.Contains(file.string()));
}

TEST_F(SettingsStoreTest, SaveFailsWhenTheFolderIsAFile) {
    // A path component that is a regular file makes creating the parent folder fail, which is the
    // earliest step of Save that can go wrong.
    WriteText(folder / "notafolder", "x");
    const fs::path target = folder / "notafolder" / "settings.json";
    SettingsStore store(target);
    store.SetInt("x", 1);
    LogCapture capture;
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadText(folder / "notafolder"), "x");
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(capture.Contains(target.string()));
}

TEST_F(SettingsStoreTest, CorruptFileIsReportedOnceSetAsideAndNotOverwritten) {
    // Broken JSON is located by line and column, a wrong value by its JSON pointer. In "{not json"
    // the n could begin null, so the error is at the o in column 3; in " trailing" the t and r
    // could begin true, so it is at the a in column 28. Pointers escape / as ~1 and ~ as ~0, which
    // turns the key "a/b~c" into a~1b~0c.
    const struct {
        const char* text;
        const char* place;
    } cases[] = {
        {"{not json", "line 1, column 3"},
        {"", "line 1, column 1"},
        {R"({"format":1,"values":{}} trailing)", "line 1, column 28"},
        // Beyond a double's range: the JSON reader cannot hold it.
        {R"({"format":1,"values":{"a":{"float":1e400}}})", "line 1, column 36"},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
         "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
         "line 1, column 129"},
        {"[1, 2]", "the document root"},
        {R"({"values":{}})", "/format"},
        {R"({"format":2,"values":{}})", "/format"},
        {R"({"format":"1","values":{}})", "/format"},
        {R"({"format":1})", "/values"},
        {R"({"format":1,"values":[]})", "/values"},
        {R"({"format":1,"values":{"a":{"int":"x"}}})", "/values/a/int"},
        // "Good" sorts before "a", so it is read before the bad entry and must still not survive.
        {R"({"format":1,"values":{"Good":{"int":1},"a":{"int":1.5}}})", "/values/a/int"},
        {R"({"format":1,"values":{"a":{"int":99999999999}}})", "/values/a/int"},
        {R"({"format":1,"values":{"a":{"float":1e300}}})", "/values/a/float"},
        {R"({"format":1,"values":{"a":{"float":"fast"}}})", "/values/a/float"},
        {R"({"format":1,"values":{"a":{"string":3}}})", "/values/a/string"},
        {R"({"format":1,"values":{"a":{"bool":true}}})", "/values/a"},
        {R"({"format":1,"values":{"a":{"int":1,"float":2}}})", "/values/a"},
        {R"({"format":1,"values":{"a":{}}})", "/values/a"},
        {R"({"format":1,"values":{"a":5}})", "/values/a"},
        {R"({"format":1,"values":{"a/b~c":{"int":null}}})", "/values/a~1b~0c/int"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The folder is emptied for every case, because the file set aside by the previous one
        // would push this one to a numbered name and break the check for settings.json.corrupt.
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteText(file, c.text);

        SettingsStore store(file);
        // After a failed load the store must be empty, holding neither its earlier values nor the
        // entries read before the error.
        store.SetInt("stale", 1);
        LogCapture capture;
        store.Load();
        ASSERT_EQ(capture.entries.size(), 1u);
        EXPECT_EQ(capture.entries[0].level, Log::Level::Error);
        EXPECT_TRUE(capture.Contains(file.string()));
        EXPECT_TRUE(capture.Contains(std::string("at ") + c.place)) << capture.entries[0].text;
        EXPECT_TRUE(capture.Contains("expected")) << capture.entries[0].text;
        EXPECT_FALSE(store.HasKey("stale"));
        EXPECT_FALSE(store.HasKey("Good"));
        EXPECT_FALSE(store.HasKey("a"));

        // The bad file is moved rather than copied, which leaves the path free for the save below.
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(ReadText(folder / "settings.json.corrupt"), c.text);
        store.SetInt("fresh", 2);
        // Setting the file aside lets saving carry on, unlike a file that cannot be read at all,
        // where Save keeps refusing.
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(ReadText(folder / "settings.json.corrupt"), c.text);
        SettingsStore reloaded(file);
        reloaded.Load();
        EXPECT_EQ(reloaded.GetInt("fresh"), 2);
        // The capture is still running, so this also shows that neither the save nor the reload
        // logged anything.
        EXPECT_EQ(capture.entries.size(), 1u);
    }
}

TEST_F(SettingsStoreTest, CorruptFileMessageSaysWhatWasExpectedAndFound) {
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {R"({"format":1,"values":{"a":{"int":"x"}}})",
         R"(at /values/a/int: expected an integer, found the string "x")"},
        {R"({"format":3,"values":{}})", "at /format: expected the number 1, found the number 3"},
        {R"({"format":1,"values":{"a":{"int":1,"float":2}}})", "found an object with 2 members"},
        // Long values are cut short in the message.
        {R"({"format":1,"values":{"a":{"int":")" + std::string(100, 'z') + R"("}}})",
         R"(found the string "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz...)"},
        {"{\"format\": 1,\n \"values\": {,}}",
         "at line 2, column 13: broken JSON: syntax error while parsing object key - unexpected ','; expected string "
         "literal"},
        {R"({"format":1,"values":{"a":{"float":-1e400}}})",
         "at line 1, column 36: expected a number within a double's range, found -1e400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteText(file, c.text);
        LogCapture capture;
        SettingsStore store(file);
        store.Load();
        ASSERT_EQ(capture.entries.size(), 1u);
        EXPECT_TRUE(capture.Contains(c.message)) << capture.entries[0].text;
    }
}

TEST_F(SettingsStoreTest, CorruptFileNeverReplacesAnEarlierCorruptFile) {
    // The plain name and the first numbered one are taken, so the new file must go on to
    // .corrupt.2. Replacing either would destroy settings that someone may still want to recover.
    WriteText(folder / "settings.json.corrupt", "first");
    WriteText(folder / "settings.json.corrupt.1", "second");
    WriteText(file, "third {");
    LogCapture capture;
    SettingsStore store(file);
    store.Load();
    EXPECT_EQ(ReadText(folder / "settings.json.corrupt"), "first");
    EXPECT_EQ(ReadText(folder / "settings.json.corrupt.1"), "second");
    EXPECT_EQ(ReadText(folder / "settings.json.corrupt.2"), "third {");
    // The log has to give the name actually used, as the user cannot tell from the pattern which
    // number was chosen.
    EXPECT_TRUE(capture.Contains((folder / "settings.json.corrupt.2").string()));
    EXPECT_EQ(capture.entries.size(), 1u);
}

TEST_F(SettingsStoreTest, UnreadablePathGivesOneErrorAndKeepsWhatIsThere) {
    // A folder at the settings path is something that cannot be read, not a corrupt file, so Load
    // must not move it aside.
    fs::create_directory(file);
    SettingsStore store(file);
    store.SetInt("stale", 1);
    LogCapture capture;
    store.Load();
    EXPECT_FALSE(store.HasKey("stale"));
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(capture.Contains(file.string()));
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_FALSE(fs::exists(folder / "settings.json.corrupt"));
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsNeverOverwrittenAndTheStoreSaysWhyOnce) {
    const std::string kept = R"({"format": 1, "values": {"CurrentLevel": {"int": 7}}})";
    WriteText(file, kept);
    fs::permissions(file, fs::perms::none);
    // Folder and file stay writable for the unprivileged user, so only the store's own care keeps the file.
    fs::permissions(folder, fs::perms::all);
    // The lambda returns a description of the first broken expectation, or an empty string when
    // all of them hold, so the check after it prints the reason when it fails.
    const std::string failure = testing::RunWithoutPrivileges([&]() -> std::string {
        LogCapture capture;
        SettingsStore store(file);
        store.Load();
        if (capture.entries.size() != 1 || !capture.Contains("permission denied") ||
            !capture.Contains("kept in memory only") || !capture.Contains(file.string())) {
            return "load said: " + (capture.entries.empty() ? std::string("nothing") : capture.entries[0].text);
        }
        // The values in the file are unknown to the store, so a save would replace them with an
        // incomplete set. The store therefore has to stay in memory-only mode.
        if (!store.InMemoryOnly()) {
            return "the store would save over the file";
        }
        store.SetInt("CurrentLevel", 1);
        if (store.GetInt("CurrentLevel") != 1) {
            return "the store does not keep values in memory";
        }
        // The second Save runs only if the first returned false, so getting past this line means
        // that both refused.
        if (store.Save() || store.Save()) {
            return "a save reported success";
        }
        // The single entry is the one from Load; a game that saves often must not fill the log
        // with the same failure.
        if (capture.entries.size() != 1) {
            return "saves logged again: " + capture.entries.back().text;
        }
        return "";
    });
    EXPECT_EQ(failure, "");
    // The file has no permissions at this point, so without this ReadText would give an ordinary
    // user an empty string.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadText(file), kept);
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"settings.json"}) << "nothing moved aside or left over";
}

TEST_F(SettingsStoreTest, SetPathMovesWhereSaveAndLoadGo) {
    SettingsStore store(file);
    const fs::path other = folder / "other.json";
    store.SetPath(other);
    EXPECT_EQ(store.Path(), other);
    store.SetInt("x", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(fs::exists(other));
    EXPECT_FALSE(fs::exists(file));
    store.SetPath(file);
    // Nothing was ever saved to this path, so the store ends up empty. If Load still used the
    // previous path, "x" would come back.
    store.Load();
    EXPECT_FALSE(store.HasKey("x"));
}

// Sets or unsets environment variables for one scope.
class ScopedEnvironment {
public:
    void Set(const char* name, const char* value) {
        // The old value is recorded at the first change of a name only. A second Set would
        // otherwise record the test's own value and restore that.
        if (saved.find(name) == saved.end()) {
            const char* old = std::getenv(name);
            // nullopt stands for a variable that was not set, which the destructor must unset
            // again rather than set to an empty string.
            saved.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};

TEST(SettingsStoreDefaultPathTest, FollowsTheEnvironment) {
    // nullptr leaves a variable unset. The override wins, then XDG_DATA_HOME, then HOME, and last
    // a file in the working directory. An empty variable counts as unset, and a relative
    // XDG_DATA_HOME is skipped: "relative/data" with HOME=/home/p gives the path under /home/p.
    const struct {
        const char* overridePath;
        const char* dataHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/ci/settings.json", "/data", "/home/p", "/ci/settings.json"},
        {nullptr, "/data", "/home/p", "/data/powder/settings.json"},
        {"", "/data", "/home/p", "/data/powder/settings.json"},
        {nullptr, nullptr, "/home/p", "/home/p/.local/share/powder/settings.json"},
        {nullptr, "", "/home/p", "/home/p/.local/share/powder/settings.json"},
        {nullptr, "relative/data", "/home/p", "/home/p/.local/share/powder/settings.json"},
        {nullptr, nullptr, nullptr, "./powder-settings.json"},
        {nullptr, "relative/data", "", "./powder-settings.json"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that the variables are put back before the next case.
        ScopedEnvironment environment;
        environment.Set("POWDER_SETTINGS_PATH", c.overridePath);
        environment.Set("XDG_DATA_HOME", c.dataHome);
        environment.Set("HOME", c.home);
        EXPECT_EQ(SettingsStore::DefaultPath(), fs::path(c.expected)) << c.expected;
    }
}

TEST_F(SettingsStoreTest, InstanceLoadsTheDefaultPathOnFirstUse) {
    WriteText(file, R"({"format":1,"values":{"CurrentLevel":{"int":42}}})");
    // A freshly started process, so this sees the very first Instance() call whatever other tests did.
    const std::string previousStyle = GTEST_FLAG_GET(death_test_style);
    // The threadsafe style starts the test binary again and runs this test from the top in the
    // child. The child has its own process id, so it also makes its own folder, settings file and
    // environment before it reaches the statement below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnvironment environment;
    environment.Set("POWDER_SETTINGS_PATH", file.c_str());
    // The exit code carries the result out of the child: 42 is the level read from the file, and 1
    // means that the instance or its path was wrong.
    EXPECT_EXIT(
        {
            SettingsStore& store = SettingsStore::Instance();
            const bool same = &store == &SettingsStore::Instance() && store.Path() == file;
            const int level = store.GetInt("CurrentLevel");
            // The child skips TearDown, so it removes its own folder.
            fs::remove_all(folder);
            std::exit(same ? level : 1);
        },
        ::testing::ExitedWithCode(42), "");
    GTEST_FLAG_SET(death_test_style, previousStyle);
}

} // namespace
} // namespace powder
