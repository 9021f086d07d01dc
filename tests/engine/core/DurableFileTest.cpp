#include "engine/core/DurableFile.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace powder {
namespace {

namespace fs = std::filesystem;
using Step = DurableWriteError::Step;
using testing::FileSizeLimit;
using testing::TempFolder;

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

const DurableWriteOptions everyMode[] = {
    {.replace = true},
    {.replace = false},
};

std::string Describe(const DurableWriteOptions& options) {
    return options.replace ? "replace" : "keep";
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
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->step, Step::Exists);
            EXPECT_EQ(failure->file, file);
            EXPECT_EQ(TempFolder::Read(file), "old");
        }
        EXPECT_EQ(FileNames(folder.path), std::vector<std::string>{"data.json"});
    }
}

TEST(DurableFile, AFailureAtEachStepLeavesTheOldFileAndNoTemporary) {
    struct Case {
        const char* name;
        // Readies the folder so that the write fails at `step`; the file is there beforehand unless told.
        void (*arrange)(const fs::path& folder);
        DurableWriteOptions options;
        Step step;
        int error;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        // The folder the temporary goes in is a file: it cannot be made.
        {"folder is a file",
         [](const fs::path& f) { TempFolder::Write(f / "data.json", "old"); },
         {},
         Step::Create,
         ENOTDIR,
         {"data.json"}},
        // Every write past the first bytes fails, as on a full disk or under a file-size limit.
        {"file too large", [](const fs::path&) {}, {}, Step::Write, EFBIG, {"data.json"}},
        // The file's name is a folder with something in it: the finished temporary cannot take its name.
        {"name is a full folder",
         [](const fs::path& f) { fs::create_directories(f / "data.json" / "inside"); },
         {.replace = true},
         Step::Replace,
         0,
         {"data.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.arrange(folder.path);
        // In "folder is a file" the file written goes inside the file data.json.
        const bool inside = std::string(c.name) == "folder is a file";
        const fs::path file = inside ? folder / "data.json" / "inner.json" : folder / "data.json";
        if (!inside && !fs::exists(file)) {
            TempFolder::Write(file, "old");
        }
        std::optional<DurableWriteError> failure;
        {
            const FileSizeLimit limit(4);
            failure =
                WriteFileDurably(file, c.step == Step::Write ? std::string(4096, 'n') : std::string("new"), c.options);
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->step, c.step);
        if (c.error != 0) {
            EXPECT_EQ(failure->error, c.error) << failure->Reason();
        } else {
            EXPECT_NE(failure->error, 0);
        }
        EXPECT_FALSE(failure->Reason().empty());
        const fs::path old = folder / "data.json";
        if (fs::is_regular_file(old)) {
            EXPECT_EQ(TempFolder::Read(old), "old");
        } else {
            EXPECT_TRUE(fs::is_directory(old / "inside"));
        }
        EXPECT_EQ(FileNames(folder.path), c.left);
    }
}

TEST(DurableFile, AUniqueTemporaryLeavesAFileNamedLikeTheFixedOneAlone) {
    TempFolder folder;
    const fs::path file = folder / "data.json";
    TempFolder::Write(folder / "data.json.tmp", "someone else's");
    ASSERT_FALSE(WriteFileDurably(file, "new", {.replace = true}).has_value());
    EXPECT_EQ(TempFolder::Read(file), "new");
    EXPECT_EQ(TempFolder::Read(folder / "data.json.tmp"), "someone else's");
    EXPECT_EQ(FileNames(folder.path), (std::vector<std::string>{"data.json", "data.json.tmp"}));
}

TEST(DurableFile, AWriteRemovesWhatKilledWritesOfTheSameFileLeftAndNothingElse) {
    TempFolder folder;
    const fs::path file = folder / "data.json";
    // Left by writes that were killed: nobody holds them.
    TempFolder::Write(folder / "data.json.tmp-a1B2c3", "half");
    TempFolder::Write(folder / "data.json.tmp-zzzzzz", "");
    // A write of the same file at work now: it holds its temporary's lock.
    TempFolder::Write(folder / "data.json.tmp-InUse1", "being written");
    const int held = ::open((folder / "data.json.tmp-InUse1").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // Not temporaries of this file: another file's, names of another shape, a folder.
    TempFolder::Write(folder / "other.json.tmp-a1B2c3", "another file's");
    TempFolder::Write(folder / "data.json.tmp-1234567", "seven characters");
    TempFolder::Write(folder / "data.json.tmp", "a fixed name");
    fs::create_directory(folder / "data.json.tmp-folder");

    ASSERT_FALSE(WriteFileDurably(file, "new").has_value());
    ::close(held);
    EXPECT_EQ(TempFolder::Read(file), "new");
    EXPECT_EQ(FileNames(folder.path),
              (std::vector<std::string>{"data.json", "data.json.tmp", "data.json.tmp-1234567", "data.json.tmp-InUse1",
                                        "data.json.tmp-folder", "other.json.tmp-a1B2c3"}));
}

TEST(DurableFile, WritersAtOnceEachWriteWholeAndLeaveNoTemporary) {
    TempFolder folder;
    const fs::path file = folder / "data.json";
    // Forked, so that each is a process of its own, as two instances of the game are.
    std::vector<pid_t> children;
    for (int writer = 0; writer < 4; ++writer) {
        const pid_t child = ::fork();
        if (child == 0) {
            const std::string text(100000, static_cast<char>('a' + writer));
            for (int round = 0; round < 50; ++round) {
                if (WriteFileDurably(file, text)) {
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    int torn = 0;
    for (int read = 0; read < 200; ++read) {
        const std::string seen = TempFolder::Read(file);
        if (!seen.empty() && (seen.size() != 100000 || seen.find_first_not_of(seen[0]) != std::string::npos)) {
            ++torn;
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(FileNames(folder.path), std::vector<std::string>{"data.json"});
}

} // namespace
} // namespace powder
