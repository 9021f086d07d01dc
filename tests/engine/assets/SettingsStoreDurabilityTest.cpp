#include "engine/assets/SettingsStore.h"
#include "engine/core/LogCapture.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace powder {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Every value of one generation, so that a file mixing two generations shows.
void Fill(SettingsStore& store, int generation) {
    store.SetInt("generation", generation);
    store.SetInt("CurrentLevel", generation % 50);
    store.SetFloat("half", static_cast<float>(generation) / 2);
    store.SetString("name", "level-" + std::to_string(generation) +
                                std::string(static_cast<std::size_t>(generation % 300), '.'));
    // One more key each generation: a lost key is a lost value.
    store.SetInt("key" + std::to_string(generation), generation);
}

/// What is wrong with a store that should hold generation g (empty when nothing is).
std::string Check(const SettingsStore& store, int generation) {
    if (generation == 0) {
        // Nothing was saved yet: no file, no values.
        return store.HasKey("generation") ? "a generation key without a generation" : "";
    }
    if (store.GetInt("generation", -1) != generation) {
        return "generation " + std::to_string(store.GetInt("generation", -1));
    }
    if (store.GetInt("CurrentLevel", -1) != generation % 50 ||
        store.GetFloat("half", -1) != static_cast<float>(generation) / 2 ||
        store.GetString("name") !=
            "level-" + std::to_string(generation) + std::string(static_cast<std::size_t>(generation % 300), '.')) {
        return "values of another generation beside generation " + std::to_string(generation);
    }
    for (int g = 1; g <= generation; ++g) {
        if (store.GetInt("key" + std::to_string(g), -1) != g) {
            return "key" + std::to_string(g) + " lost in generation " + std::to_string(generation);
        }
    }
    return "";
}

/// Runs body in a forked child and gives its exit status; body's result is the child's exit code.
int InChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

class SettingsStoreDurability : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / ("powder-durable-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = folder / "settings.json";
    }
    void TearDown() override {
        fs::permissions(folder, fs::perms::all);
        fs::remove_all(folder);
    }

    fs::path folder;
    fs::path file;
};

TEST_F(SettingsStoreDurability, AKillAtAnyMomentLeavesTheOldOrTheNewValuesWhole) {
    std::mt19937 random(20261223);
    int committed = 0;
    const int rounds = 300;
    for (int round = 0; round < rounds; ++round) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves one generation after another from what is on disk, telling the parent each one committed.
            ::close(pipe[0]);
            Log::SetSink([](const Log::Entry&) {});
            SettingsStore store(file);
            store.Load();
            for (int generation = store.GetInt("generation", 0) + 1;; ++generation) {
                Fill(store, generation);
                if (!store.Save() || ::write(pipe[1], &generation, sizeof generation) != sizeof generation) {
                    ::_exit(1);
                }
            }
        }
        ::close(pipe[1]);
        // Two rounds in three wait for a first save to commit, so that every such round moves the file on; the
        // third may kill the saver before it has done anything. Then the kill comes at a random moment.
        int generation = 0;
        if (round % 3 != 0) {
            ASSERT_EQ(::read(pipe[0], &generation, sizeof generation), static_cast<ssize_t>(sizeof generation));
            committed = generation;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 5000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the saver ended on its own, status " << status;
        while (::read(pipe[0], &generation, sizeof generation) == sizeof generation) {
            committed = generation;
        }
        ::close(pipe[0]);

        LogCapture capture;
        SettingsStore store(file);
        store.Load();
        ASSERT_TRUE(capture.entries.empty()) << "round " << round << ": " << capture.entries[0].text;
        const int onDisk = store.GetInt("generation", 0);
        // The one in flight at the kill may or may not have been renamed into place.
        ASSERT_TRUE(onDisk == committed || onDisk == committed + 1)
            << "round " << round << ": committed " << committed << ", found " << onDisk;
        ASSERT_EQ(Check(store, onDisk), "") << "round " << round;
        committed = onDisk;
    }
    EXPECT_GE(committed, rounds * 2 / 3) << "every waiting round committed a save";
    // A kill leaves at most the temporary of the save it cut short; each save takes away what those before left.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "settings.json" || name.starts_with("settings.json.tmp-")) << name;
    }
    SettingsStore last(file);
    last.Load();
    last.SetInt("after", 1);
    ASSERT_TRUE(last.Save());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreDurability, AFullDiskLeavesTheOldFileAndReportsTheError) {
    SettingsStore store(file);
    Fill(store, 1);
    ASSERT_TRUE(store.Save());
    const std::string before = ReadText(file);
    // No file of this process may grow past 64 bytes: every write of the new file runs out of room.
    const int status = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        LogCapture capture;
        Fill(store, 2);
        const bool saved = store.Save();
        if (saved) {
            return 3;
        }
        if (capture.entries.size() != 1 || !capture.Contains("File too large") || !capture.Contains(file.string())) {
            return 4;
        }
        return 0;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(ReadText(file), before);
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename(), "settings.json") << "the partial file is taken away";
    }
    SettingsStore reloaded(file);
    reloaded.Load();
    EXPECT_EQ(Check(reloaded, 1), "");
}

TEST_F(SettingsStoreDurability, AReadOnlyFolderLeavesTheOldFileAndReportsTheError) {
    SettingsStore store(file);
    Fill(store, 1);
    ASSERT_TRUE(store.Save());
    const std::string before = ReadText(file);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string failure = testing::RunWithoutPrivileges([&]() -> std::string {
        LogCapture capture;
        SettingsStore other(file);
        other.Load();
        if (!capture.entries.empty()) {
            return "load said: " + capture.entries[0].text;
        }
        Fill(other, 2);
        if (other.Save()) {
            return "saved into a read-only folder";
        }
        if (capture.entries.size() != 1 || !capture.Contains("Permission denied") || !capture.Contains(file.string())) {
            return "save said: " + (capture.entries.empty() ? std::string("nothing") : capture.entries[0].text);
        }
        return "";
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadText(file), before);
    fs::permissions(folder, fs::perms::all);
    SettingsStore reloaded(file);
    reloaded.Load();
    EXPECT_EQ(Check(reloaded, 1), "");
}

TEST_F(SettingsStoreDurability, ThreeWritersAndAReaderNeverLoseProgressOrSeeTheStoreEmpty) {
    // Three processes play on one store at once, as two windows and a `run --settings` would: each moves its own
    // level on and saves after every step. None may lose another's progress, and the store is never seen empty.
    constexpr int writers = 3;
    constexpr int steps = 60;
    std::vector<pid_t> children;
    for (int writer = 0; writer < writers; ++writer) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::SetSink([](const Log::Entry&) {});
            SettingsStore store(file);
            store.Load();
            const std::string key = "level" + std::to_string(writer);
            std::vector<int> known(writers, 0);
            for (int step = 1; step <= steps; ++step) {
                store.SetInt(key, step);
                store.SetInt("last", writer);
                if (!store.Save()) {
                    ::_exit(1);
                }
                // A store holds the others' progress once it has saved over it, and never less than before.
                for (int other = 0; other < writers; ++other) {
                    const int level = store.GetInt("level" + std::to_string(other), 0);
                    if (level < known[other] || (other == writer && level != step)) {
                        ::_exit(2);
                    }
                    known[other] = level;
                }
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    std::vector<int> seen(writers, 0);
    int reads = 0;
    std::string problem;
    bool running = true;
    while (running && problem.empty()) {
        running = false;
        for (const pid_t child : children) {
            running = running || ::waitpid(child, nullptr, WNOHANG) == 0;
        }
        if (!fs::exists(file)) {
            continue;
        }
        ++reads;
        LogCapture capture;
        SettingsStore reader(file);
        reader.Load();
        if (!capture.entries.empty()) {
            problem = "read " + std::to_string(reads) + ": " + capture.entries[0].text;
        }
        if (reader.HasKey("last") && !reader.HasKey("level" + std::to_string(reader.GetInt("last")))) {
            problem = "read " + std::to_string(reads) + ": the last writer's own level is missing";
        }
        for (int writer = 0; writer < writers; ++writer) {
            const int level = reader.GetInt("level" + std::to_string(writer), 0);
            if (level < seen[writer]) {
                problem = "read " + std::to_string(reads) + ": writer " + std::to_string(writer) + " went back from " +
                          std::to_string(seen[writer]) + " to " + std::to_string(level);
            }
            seen[writer] = std::max(seen[writer], level);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    EXPECT_EQ(problem, "");
    EXPECT_GT(reads, 0);
    SettingsStore final(file);
    final.Load();
    for (int writer = 0; writer < writers; ++writer) {
        EXPECT_EQ(final.GetInt("level" + std::to_string(writer)), steps) << "writer " << writer;
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename(), "settings.json");
    }
}

} // namespace
} // namespace powder
