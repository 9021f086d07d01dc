#include "engine/assets/DurableFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace powder {
namespace {

namespace fs = std::filesystem;
using Step = DurableWriteError::Step;
using testing::TempFolder;

// Sorted because a directory is listed in no particular order, while the tests compare against a
// fixed list.
std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Both options in all four combinations, for the tests whose promise holds whichever is chosen.
const DurableWriteOptions everyMode[] = {
    {.replace = true, .uniqueTemporary = false},
    {.replace = true, .uniqueTemporary = true},
    {.replace = false, .uniqueTemporary = false},
    {.replace = false, .uniqueTemporary = true},
};

// Names the combination in the trace, so a failure inside the loop tells which one it was.
std::string Describe(const DurableWriteOptions& options) {
    return std::string(options.replace ? "replace" : "keep") + (options.uniqueTemporary ? ", unique" : ", fixed");
}

TEST(DurableFile, ANewFileIsWrittenWholeWithNothingLeftBeside) {
    for (const DurableWriteOptions& options : everyMode) {
        SCOPED_TRACE(Describe(options));
        TempFolder folder;
        const fs::path file = folder / "data.json";
        ASSERT_FALSE(WriteFileDurably(file, "{\"a\": 1}\n", options).has_value());
        EXPECT_EQ(TempFolder::Read(file), "{\"a\": 1}\n");
        EXPECT_EQ(FileNames(folder.path), std::vector<std::string>{"data.json"});
        // Readable by others, as a file written plainly would be (mkstemp makes it its owner's alone).
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        // 0044 is the read bit for group and for others; both must be set.
        EXPECT_EQ(info.st_mode & 0044u, 0044u);
    }
}

TEST(DurableFile, AnExistingFileIsReplacedOrKeptAsAsked) {
    for (const DurableWriteOptions& options : everyMode) {
        SCOPED_TRACE(Describe(options));
        TempFolder folder;
        const fs::path file = folder / "data.json";
        TempFolder::Write(file, "old");
        const std::optional<DurableWriteError> failure = WriteFileDurably(file, "new", options);
        if (options.replace) {
            EXPECT_FALSE(failure.has_value());
            EXPECT_EQ(TempFolder::Read(file), "new");
        } else {
            // Keeping an existing file is reported as a failure with its own step, so a caller can
            // tell it from a write that went wrong.
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->step, Step::Exists);
            EXPECT_EQ(failure->file, file);
            EXPECT_EQ(TempFolder::Read(file), "old");
        }
        EXPECT_EQ(FileNames(folder.path), std::vector<std::string>{"data.json"});
    }
}

// Each case prepares the folder so that one particular step fails, then checks the step, the error
// number, the old content and what is left behind.
TEST(DurableFile, AFailureAtEachStepLeavesTheOldFileAndNoTemporary) {
    struct Case {
        const char* name;
        // Readies the folder so that the write fails at `step`; the file is there beforehand unless told.
        void (*arrange)(const fs::path& folder);
        DurableWriteOptions options;
        Step step;
        // Zero means that the test accepts any error number, as long as there is one.
        int error;
        // Names expected afterwards, in sorted order to match FileNames.
        std::vector<std::string> left;
    };
    const Case cases[] = {
        // A folder where the temporary goes: it cannot be made, and a folder the write did not make stays.
        {"temporary is a folder",
         [](const fs::path& f) { fs::create_directory(f / "data.json.tmp"); },
         {},
         Step::Create,
         EISDIR,
         {"data.json", "data.json.tmp"}},
        // Every write through this link fails as on a full disk.
        {"disk full",
         [](const fs::path& f) { fs::create_symlink("/dev/full", f / "data.json.tmp"); },
         {},
         Step::Write,
         ENOSPC,
         {"data.json"}},
        // The file's name is a folder with something in it: the finished temporary cannot take its name.
        {"name is a full folder",
         [](const fs::path& f) { fs::create_directories(f / "data.json" / "inside"); },
         {.replace = true, .uniqueTemporary = true},
         Step::Replace,
         0,
         {"data.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder / "data.json";
        c.arrange(folder.path);
        // Where the case has already made a folder under the file's name, that folder plays the
        // part of the old content.
        if (!fs::exists(file)) {
            TempFolder::Write(file, "old");
        }
        const std::optional<DurableWriteError> failure = WriteFileDurably(file, "new", c.options);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->step, c.step);
        if (c.error != 0) {
            EXPECT_EQ(failure->error, c.error) << failure->Reason();
        } else {
            EXPECT_NE(failure->error, 0);
        }
        EXPECT_FALSE(failure->Reason().empty());
        // In the case with the folder, the old content is its inner folder, which must still be
        // there.
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(TempFolder::Read(file), "old");
        } else {
            EXPECT_TRUE(fs::is_directory(file / "inside"));
        }
        EXPECT_EQ(FileNames(folder.path), c.left);
    }
}

// With a unique name, a data.json.tmp already present belongs to someone else: it must be neither
// written through nor cleaned up.
TEST(DurableFile, AUniqueTemporaryLeavesAFileNamedLikeTheFixedOneAlone) {
    TempFolder folder;
    const fs::path file = folder / "data.json";
    TempFolder::Write(folder / "data.json.tmp", "someone else's");
    ASSERT_FALSE(WriteFileDurably(file, "new", {.replace = true, .uniqueTemporary = true}).has_value());
    EXPECT_EQ(TempFolder::Read(file), "new");
    EXPECT_EQ(TempFolder::Read(folder / "data.json.tmp"), "someone else's");
    EXPECT_EQ(FileNames(folder.path), (std::vector<std::string>{"data.json", "data.json.tmp"}));
}

} // namespace
} // namespace powder
